#include "workbook/package.h"
#include "workbook/workbook.h"
#include "workbook/xml_parts.h"

using namespace workbook_detail;

// The smallest package spreadsheet programs open without complaint, with
// document properties so that later appended sheets are listed there too.
void create_empty_workbook(const std::string& path) {
    const std::string declaration =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const std::string rels_ns = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string types =
        declaration +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
        std::string(kWorksheetContentType) +
        "\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"" + kStylesContentType +
        "\"/><Override PartName=\"/docProps/app.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
        "</Types>";
    const std::string package_rels =
        declaration + "<Relationships xmlns=\"" + rels_ns +
        "\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
    const std::string workbook =
        declaration + "<workbook xmlns=\"" + kTransitionalMain +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const std::string workbook_rels =
        declaration + "<Relationships xmlns=\"" + rels_ns +
        "\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/></Relationships>";
    const std::string sheet =
        declaration + "<worksheet xmlns=\"" + kTransitionalMain +
        "\"><dimension ref=\"A1\"/><sheetData/><pageMargins left=\"0.7\" right=\"0.7\" "
        "top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";
    const std::string app =
        declaration +
        "<Properties "
        "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
        "<Application>Tallendo</Application><HeadingPairs><vt:vector size=\"2\" "
        "baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>"
        "<vt:variant><vt:i4>1</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts>"
        "<vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>Sheet1</vt:lpstr></vt:vector>"
        "</TitlesOfParts></Properties>";

    save_package(nullptr,
                 {{"[Content_Types].xml", types},
                  {"_rels/.rels", package_rels},
                  {"docProps/app.xml", app},
                  {"xl/workbook.xml", workbook},
                  {"xl/_rels/workbook.xml.rels", workbook_rels},
                  {"xl/styles.xml", minimal_styles_xml(kTransitionalMain)},
                  {"xl/worksheets/sheet1.xml", sheet}},
                 path, false);
}
