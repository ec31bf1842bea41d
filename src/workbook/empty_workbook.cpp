/*
 * Writes a new workbook with one empty sheet as seven parts, put together from string literals and
 * handed to save_package in one call. The parts find one another through part names, relationship
 * ids and the sheet's name, each repeated in several of the functions below, so a change to one
 * has to be made wherever it appears. All of them use the transitional namespaces.
 */
#include "workbook/package.h"
#include "workbook/workbook.h"
#include "workbook/xml_parts.h"

using namespace workbook_detail;

namespace {

// Has to be the very first thing in a part, as XML allows nothing before it, not even a space.
constexpr const char* kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kPackageRelationshipsNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// The defaults go by file extension and would make the workbook, sheet, styles and properties
// plain XML, so each has an override. Part names start with a slash here, unlike the names given
// to save_package.
std::string content_types() {
    return std::string(kDeclaration) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
           kWorksheetContentType + "\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"" +
           kStylesContentType +
           "\"/><Override PartName=\"/docProps/app.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
           "</Types>";
}

// The relationships rId1 and rId2, each a kind and a target.
std::string two_relationships(const char* kind1, const char* target1, const char* kind2,
                              const char* target2) {
    // A default Vocabulary gives the transitional relationship types, in line with
    // kTransitionalMain in the parts. Ids are local to a relationships part, so both parts can use
    // rId1 and rId2.
    const Vocabulary transitional;
    return std::string(kDeclaration) + "<Relationships xmlns=\"" + kPackageRelationshipsNs +
           "\"><Relationship Id=\"rId1\" Type=\"" + transitional.relationship_type(kind1) +
           "\" Target=\"" + target1 + "\"/><Relationship Id=\"rId2\" Type=\"" +
           transitional.relationship_type(kind2) + "\" Target=\"" + target2 +
           "\"/></Relationships>";
}

// The sheet's rId1 is looked up in xl/_rels/workbook.xml.rels, so the worksheet has to be the
// first pair given to two_relationships there.
std::string workbook_part() {
    return std::string(kDeclaration) + "<workbook xmlns=\"" + kTransitionalMain + "\" xmlns:r=\"" +
           Vocabulary().relationships_ns() +
           "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// sheetData is required even without rows.
std::string empty_sheet() {
    return std::string(kDeclaration) + "<worksheet xmlns=\"" + kTransitionalMain +
           "\"><dimension ref=\"A1\"/><sheetData/><pageMargins left=\"0.7\" right=\"0.7\" "
           "top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";
}

// Lists the one sheet, so that sheets appended later are listed too.
std::string app_properties() {
    // The count and the title have to agree with workbook_part: SheetTitles finds the group by
    // "Worksheets" or by Sheet1, and needs the counts to add up to the titles, here 1 and 1.
    // Appending a sheet then makes both 2.
    return std::string(kDeclaration) +
           "<Properties "
           "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
           "<Application>Tallendo</Application><HeadingPairs><vt:vector size=\"2\" "
           "baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>"
           "<vt:variant><vt:i4>1</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts>"
           "<vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>Sheet1</vt:lpstr></vt:vector>"
           "</TitlesOfParts></Properties>";
}

}  // namespace

// The smallest package spreadsheet programs open without complaint, with
// document properties so that later appended sheets are listed there too.
void create_empty_workbook(const std::string& path) {
    // Targets are relative to the folder of the part they belong to: xl/workbook.xml starts from
    // the package's root, but worksheets/sheet1.xml from xl/.
    save_package(nullptr,
                 {{"[Content_Types].xml", content_types()},
                  {"_rels/.rels", two_relationships("officeDocument", "xl/workbook.xml",
                                                    "extended-properties", "docProps/app.xml")},
                  {"docProps/app.xml", app_properties()},
                  {"xl/workbook.xml", workbook_part()},
                  {"xl/_rels/workbook.xml.rels",
                   two_relationships("worksheet", "worksheets/sheet1.xml", "styles", "styles.xml")},
                  {"xl/styles.xml", minimal_styles_xml(kTransitionalMain)},
                  {"xl/worksheets/sheet1.xml", empty_sheet()}},
                 path, false);
}
