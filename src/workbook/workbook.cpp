#include "workbook/workbook.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "text/entry_date.h"
#include "text/text_rules.h"
#include "workbook/app_properties.h"
#include "workbook/chart_parts.h"
#include "workbook/ids.h"
#include "workbook/messages.h"
#include "workbook/package.h"
#include "workbook/part_names.h"
#include "workbook/sheet_writer.h"
#include "workbook/xml_parts.h"

using namespace workbook_detail;

namespace {

constexpr const char* kContentTypesEntry = "[Content_Types].xml";
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The years a spreadsheet's date serials reach.
bool valid_date(int year, int month, int day) {
    return year >= 1900 && year <= 9999 && is_calendar_date(year, month, day);
}

// The sheet's XML, made while the package is written.
class SheetPart : public PartStream {
  public:
    SheetPart(const SheetWriter& sheet, const Vocabulary& vocabulary, int date_style)
        : xml_(sheet, vocabulary.main_ns(), vocabulary.relationships_ns(), date_style) {}
    uint64_t size() const override { return xml_.size(); }
    void rewind() override { xml_.rewind(); }
    size_t read(char* buffer, size_t capacity) override { return xml_.read(buffer, capacity); }

  private:
    SheetWriter::Xml xml_;
};

// The first name `make(n)`, n counting from 1 or from `from` when later,
// whose lower-case form is not `taken`. Names are only ever added, so `from`
// is left at the one found and the next search starts there, not at 1.
template <typename Make, typename Taken>
std::string first_free(unsigned& from, Make make, Taken taken) {
    for (from = std::max(from, 1u);; ++from) {
        std::string candidate = make(from);
        if (!taken(lower_ascii(candidate))) return candidate;
    }
}

void add_relationship(pugi::xml_node rels, const std::string& id, const std::string& type,
                      const std::string& target) {
    auto rel = append_like(rels, "Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = type.c_str();
    rel.append_attribute("Target") = target.c_str();
}

void declare_content_type(pugi::xml_node types, const std::string& part, const char* content_type) {
    auto type = append_like(types, "Override");
    type.append_attribute("PartName") = ("/" + part).c_str();
    type.append_attribute("ContentType") = content_type;
}

}  // namespace

struct Workbook::Impl {
    // A chart's parts beside its sheet, all named when it is added.
    struct NewChart {
        ChartPlan plan;
        std::string drawing, chart, sheet_rels, drawing_rels;
    };
    struct NewSheet {
        std::string part;
        std::string name;
        SheetWriter writer;
        std::optional<NewChart> chart;
    };

    std::string name;                  // for messages
    std::unique_ptr<OpenedFile> file;  // the package as opened; every save starts from it
    Vocabulary vocabulary;
    bool date1904 = false;

    std::string workbook_part;
    std::string rels_part;
    std::string styles_part;  // empty when the workbook has none
    std::string app_part;     // empty when absent or left as it is
    pugi::xml_document workbook_doc, rels_doc, types_doc, app_doc;
    pugi::xml_document styles_doc;  // as read; empty when there is no styles part
    pugi::xml_node sheets;
    std::optional<SheetTitles> app_titles;
    bool app_changed = false;

    // What a new sheet must differ from, each kept as a set that grows with
    // it, so that a workbook of many sheets takes one more as fast as a small one.
    std::vector<std::string> names;
    SheetNames name_set;
    IdRange sheet_ids{1, 65534};  // what spreadsheet programs accept
    // Lower case, with the leading slash dropped: the package's entries and
    // the parts the content types declare.
    std::unordered_set<std::string> used_parts;
    PackageRoles roles;
    std::unordered_set<std::string> relationship_ids;                // the workbook's, lower case
    mutable std::unordered_map<std::string, unsigned> part_numbers;  // by folder and stem
    mutable unsigned relationship_number = 0;
    std::deque<NewSheet> added;

    [[noreturn]] void not_workbook() const { fail_not_workbook(name); }
    [[noreturn]] void fail_no_date_style() const {
        throw WorkbookError(name + " にはこれ以上表示形式を追加できません。");
    }
    void claim(const std::string& part, PackageRoles::Role role);

    void open(const std::string& path);
    void refuse_compound_file() const;
    void find_main_parts(const PackageReader& package);
    void read_workbook_part(const PackageReader& package);
    void read_workbook_relationships(const PackageReader& package);
    void read_app_properties(const PackageReader& package);
    void read_styles(const PackageReader& package);
    void note_used_parts(const PackageReader& package);
    std::string free_part(const std::string& folder, const std::string& stem) const;
    std::string free_part_with_rels(const std::string& folder, const std::string& stem);
    void reserve(const std::string& part, PackageRoles::Role role);
    void add_chart_changes(const NewSheet& sheet, pugi::xml_document& types,
                           std::vector<EntryChange>& changes) const;
    std::string free_relationship_id() const;
    uint32_t free_sheet_id();
    std::string relationships_prefix(pugi::xml_node sheet);
    int add_date_style(pugi::xml_document& rels, pugi::xml_document& types,
                       std::vector<EntryChange>& changes) const;
    std::string declare_styles_part(pugi::xml_document& rels, pugi::xml_document& types) const;
    NewSheet& current();
    void check_cell(int column, int row) const;
};

void Workbook::Impl::open(const std::string& path) {
    name = display_name(path);
    file = std::make_unique<OpenedFile>(path, name);
    refuse_compound_file();
    PackageReader package(*file, name);
    find_main_parts(package);
    read_workbook_part(package);
    read_workbook_relationships(package);
    read_app_properties(package);
    read_styles(package);
    note_used_parts(package);
}

void Workbook::Impl::note_used_parts(const PackageReader& package) {
    for (const auto& entry : package.names()) used_parts.insert(lower_ascii(entry));
    for (auto override_node : types_doc.document_element().children()) {
        std::string part = override_node.attribute("PartName").value();
        if (!part.empty() && part[0] == '/') part.erase(0, 1);
        if (!part.empty()) used_parts.insert(lower_ascii(part));
    }
}

// Old .xls files and encrypted workbooks are OLE2 compound files.
void Workbook::Impl::refuse_compound_file() const {
    static const unsigned char ole2[] = {0xD0, 0xCF, 0x11, 0xE0};
    unsigned char magic[4] = {};
    if (pread(file->fd(), magic, sizeof magic, 0) == 4 && std::memcmp(magic, ole2, 4) == 0) {
        throw WorkbookError(name + " は暗号化されたブックか古い形式（.xls）のファイルです。");
    }
}

// The content types, and where the package's relationships lead to the
// workbook and to its document properties.
void Workbook::Impl::find_main_parts(const PackageReader& package) {
    if (!package.has(kContentTypesEntry) || !package.has("_rels/.rels")) not_workbook();
    if (!load_xml(types_doc, package.read(kContentTypesEntry))) not_workbook();
    pugi::xml_document package_rels;
    if (!load_xml(package_rels, package.read("_rels/.rels"))) not_workbook();

    for (auto rel : package_rels.document_element().children()) {
        if (local_name(rel.name()) != "Relationship") continue;
        if (std::string(rel.attribute("TargetMode").value()) == "External") continue;
        const std::string type = rel.attribute("Type").value();
        const std::string target = resolve_target("", rel.attribute("Target").value());
        if (is_relationship_type(type, "officeDocument") && workbook_part.empty()) {
            workbook_part = target;
        } else if (is_relationship_type(type, "extended-properties")) {
            app_part = target;
        }
    }
    claim(kContentTypesEntry, PackageRoles::Role::content_types);
    claim("_rels/.rels", PackageRoles::Role::relationships);
    claim(workbook_part, PackageRoles::Role::workbook);
    claim(app_part, PackageRoles::Role::properties);
}

// The vocabulary, the sheets and the date system.
void Workbook::Impl::read_workbook_part(const PackageReader& package) {
    if (workbook_part.empty() || !package.has(workbook_part)) not_workbook();
    workbook_part = package.stored_name(workbook_part);
    if (!load_xml(workbook_doc, package.read(workbook_part))) not_workbook();
    const auto root = workbook_doc.document_element();
    if (local_name(root.name()) != "workbook") not_workbook();
    const std::string main_ns = element_namespace(root);
    if (main_ns != kTransitionalMain && main_ns != kStrictMain) not_workbook();
    vocabulary.strict = main_ns == kStrictMain;
    sheets = child_named(root, "sheets");
    if (!sheets) not_workbook();
    for (auto sheet : sheets.children()) {
        if (local_name(sheet.name()) != "sheet") continue;
        names.emplace_back(sheet.attribute("name").value());
        name_set.add(names.back());
        sheet_ids.take(sheet.attribute("sheetId").value());
    }
    if (auto properties = child_named(root, "workbookPr")) {
        const std::string value = properties.attribute("date1904").value();
        date1904 = value == "1" || value == "true";
    }
}

// The workbook's relationships, made empty when it has none, and its styles.
void Workbook::Impl::read_workbook_relationships(const PackageReader& package) {
    rels_part = rels_part_for(workbook_part);
    if (package.has(rels_part)) {
        rels_part = package.stored_name(rels_part);
        if (!load_xml(rels_doc, package.read(rels_part))) not_workbook();
    } else {
        load_xml(rels_doc,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    }
    claim(rels_part, PackageRoles::Role::relationships);
    for (auto rel : rels_doc.document_element().children()) {
        relationship_ids.insert(lower_ascii(rel.attribute("Id").value()));
        if (std::string(rel.attribute("TargetMode").value()) == "External") continue;
        const std::string target = resolve_target(workbook_part, rel.attribute("Target").value());
        if (!is_relationship_type(rel.attribute("Type").value(), "styles")) {
            claim(target, PackageRoles::Role::related);
        } else if (package.has(target)) {
            styles_part = package.stored_name(target);
            claim(styles_part, PackageRoles::Role::styles);
        }
    }
}

// A part given two roles would be written twice, or written as one thing and
// read as another: such a workbook is refused before anything is written.
void Workbook::Impl::claim(const std::string& part, PackageRoles::Role role) {
    if (part.empty() || roles.claim(part, role)) return;
    throw WorkbookError(name +
                        " は壊れているため書き出せません（ブックの中の同じ部分が"
                        "二つの役割に使われています）。");
}

// Optional; when it cannot be read it is carried over untouched.
void Workbook::Impl::read_app_properties(const PackageReader& package) {
    if (app_part.empty()) return;
    if (package.has(app_part) && load_xml(app_doc, package.read(app_part))) {
        app_part = package.stored_name(app_part);
        app_titles.emplace(app_doc.document_element(), names);
    } else {
        app_part.clear();
    }
}

// Read now, though only a date written later changes it: a report saves its
// sheet once while still empty, and whatever refuses the workbook must do so
// before that first save, never after it.
void Workbook::Impl::read_styles(const PackageReader& package) {
    if (styles_part.empty()) return;
    if (!load_xml(styles_doc, package.read(styles_part))) not_workbook();
    pugi::xml_document trial;
    trial.reset(styles_doc);
    if (!date_style(trial)) fail_no_date_style();
}

std::string Workbook::Impl::free_part(const std::string& folder, const std::string& stem) const {
    return first_free(
        part_numbers[folder + stem],
        [&](unsigned n) { return folder + stem + std::to_string(n) + ".xml"; },
        [this](const std::string& key) { return used_parts.count(key) || roles.claimed(key); });
}

// A free name whose relationships part is free too: a part that is added
// may need one, and a stale one left in the package must not be taken over.
std::string Workbook::Impl::free_part_with_rels(const std::string& folder,
                                                const std::string& stem) {
    for (;;) {
        const std::string part = free_part(folder, stem);
        const std::string rels = lower_ascii(rels_part_for(part));
        if (!used_parts.count(rels) && !roles.claimed(rels)) return part;
        used_parts.insert(lower_ascii(part));  // passed over from now on
    }
}

void Workbook::Impl::reserve(const std::string& part, PackageRoles::Role role) {
    used_parts.insert(lower_ascii(part));
    claim(part, role);
}

namespace {

bool declares_rels_default(pugi::xml_node types) {
    for (auto node : types.children()) {
        if (local_name(node.name()) == "Default" &&
            lower_ascii(node.attribute("Extension").value()) == "rels")
            return true;
    }
    return false;
}

}  // namespace

// The chart's four parts, and their content types; relationships parts are
// declared one by one only where the package has no default for them.
void Workbook::Impl::add_chart_changes(const NewSheet& sheet, pugi::xml_document& types,
                                       std::vector<EntryChange>& changes) const {
    const NewChart& c = *sheet.chart;
    const auto leaf = [](const std::string& part) { return part.substr(folder_of(part).size()); };
    changes.push_back(
        {c.sheet_rels, one_relationship_xml("rId1", vocabulary.relationship_type("drawing"),
                                            "../drawings/" + leaf(c.drawing))});
    changes.push_back({c.drawing, drawing_xml(c.plan, "rId1", vocabulary)});
    changes.push_back(
        {c.drawing_rels, one_relationship_xml("rId1", vocabulary.relationship_type("chart"),
                                              "../charts/" + leaf(c.chart))});
    changes.push_back({c.chart, chart_xml(c.plan, sheet.name, vocabulary)});
    const auto root = types.document_element();
    declare_content_type(root, c.drawing, kDrawingContentType);
    declare_content_type(root, c.chart, kChartContentType);
    if (!declares_rels_default(root)) {
        declare_content_type(root, c.sheet_rels, kRelationshipsContentType);
        declare_content_type(root, c.drawing_rels, kRelationshipsContentType);
    }
}

// Ids are arbitrary strings, so a fresh one is checked against all of them.
std::string Workbook::Impl::free_relationship_id() const {
    return first_free(
        relationship_number, [](unsigned n) { return "rId" + std::to_string(n); },
        [this](const std::string& key) { return relationship_ids.count(key) != 0; });
}

uint32_t Workbook::Impl::free_sheet_id() {
    const auto id = sheet_ids.next();
    if (!id) throw WorkbookError(name + " にはこれ以上シートを追加できません。");
    return *id;
}

// The prefix that means the relationships namespace at the new <sheet>; the
// declaration is added on the element itself when none is in scope there.
std::string Workbook::Impl::relationships_prefix(pugi::xml_node sheet) {
    const std::string uri = vocabulary.relationships_ns();
    for (auto n = sheets; n && n.type() == pugi::node_element; n = n.parent()) {
        for (auto a : n.attributes()) {
            const std::string attribute = a.name();
            if (attribute.rfind("xmlns:", 0) == 0 && uri == a.value()) {
                const std::string prefix = attribute.substr(6);
                if (namespace_at(sheets, prefix) == uri) return prefix;
            }
        }
    }
    std::string prefix = "r";
    for (int n = 1; !namespace_at(sheets, prefix).empty(); ++n) prefix = "r" + std::to_string(n);
    sheet.append_attribute(("xmlns:" + prefix).c_str()) = uri.c_str();
    return prefix;
}

// The styles part with the date format added, among the changes; its index.
int Workbook::Impl::add_date_style(pugi::xml_document& rels, pugi::xml_document& types,
                                   std::vector<EntryChange>& changes) const {
    pugi::xml_document styles;
    std::string part = styles_part;
    if (!part.empty()) {
        styles.reset(styles_doc);
    } else {
        part = declare_styles_part(rels, types);
        load_xml(styles, minimal_styles_xml(vocabulary.main_ns()));
    }
    const auto style = date_style(styles);
    if (!style) fail_no_date_style();
    // A stylesheet that already has one is carried over as it is.
    if (style->added || part != styles_part) changes.push_back({part, save_xml(styles)});
    return style->index;
}

// A new styles part, named and declared in `rels` and `types`.
std::string Workbook::Impl::declare_styles_part(pugi::xml_document& rels,
                                                pugi::xml_document& types) const {
    const std::string folder = folder_of(workbook_part);
    // The usual name when free: some readers look for it there.
    std::string part = folder + "styles.xml";
    if (used_parts.count(lower_ascii(part)) || roles.claimed(part))
        part = free_part(folder, "styles");
    add_relationship(rels.document_element(), free_relationship_id(),
                     vocabulary.relationship_type("styles"), part.substr(folder.size()));
    declare_content_type(types.document_element(), part, kStylesContentType);
    return part;
}

Workbook::Impl::NewSheet& Workbook::Impl::current() {
    if (added.empty()) throw WorkbookError("書き込むシートがありません。");
    return added.back();
}

void Workbook::Impl::check_cell(int column, int row) const {
    if (column < 1 || column > kMaxColumn || row < 1 || row > kMaxRow) {
        throw WorkbookError("セルの位置（列 " + std::to_string(column) + "、行 " +
                            std::to_string(row) + "）がシートの範囲を超えています。");
    }
}

Workbook::Workbook(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->open(path);
}

Workbook::~Workbook() = default;

std::vector<std::string> Workbook::sheet_names() const {
    return impl_->names;
}

std::string Workbook::add_sheet(const std::string& requested) {
    Impl& w = *impl_;
    const uint32_t sheet_id = w.free_sheet_id();
    const std::string name = w.name_set.free_name(requested);
    const std::string folder = folder_of(w.workbook_part);
    const std::string part = w.free_part_with_rels(folder + "worksheets/", "sheet");
    const std::string id = w.free_relationship_id();

    // Plain relative form: one reader failed on targets starting with "./".
    add_relationship(w.rels_doc.document_element(), id, w.vocabulary.relationship_type("worksheet"),
                     part.substr(folder.size()));
    declare_content_type(w.types_doc.document_element(), part, kWorksheetContentType);

    auto sheet = append_like(w.sheets, "sheet");
    sheet.append_attribute("name") = name.c_str();
    sheet.append_attribute("sheetId") = sheet_id;
    const std::string prefix = w.relationships_prefix(sheet);
    sheet.append_attribute((prefix + ":id").c_str()) = id.c_str();

    w.names.push_back(name);
    w.name_set.add(name);
    w.sheet_ids.take(sheet_id);
    w.used_parts.insert(lower_ascii(part));
    w.claim(part, PackageRoles::Role::added);
    w.relationship_ids.insert(lower_ascii(id));
    w.added.push_back({part, name, {}, std::nullopt});
    if (w.app_titles && w.app_titles->add(name)) w.app_changed = true;
    return name;
}

void Workbook::set_column_width(const std::string& column_letters, double width) {
    const int column = column_number(column_letters);
    if (column < 1 || column > kMaxColumn || !(width >= 0 && width <= 255)) {
        throw WorkbookError("列 " + column_letters + " の幅を設定できません。");
    }
    impl_->current().writer.set_width(column, width);
}

void Workbook::write_text(int column, int row, const std::string& text) {
    impl_->check_cell(column, row);
    impl_->current().writer.put_text(column, row, text);
}

void Workbook::write_integer(int column, int row, int64_t value) {
    impl_->check_cell(column, row);
    impl_->current().writer.put_integer(column, row, value);
}

void Workbook::write_date(int column, int row, int year, int month, int day) {
    impl_->check_cell(column, row);
    // Before March 1900 the 1900 date system is off by one day.
    if (!valid_date(year, month, day) || (year == 1900 && month < 3) ||
        (impl_->date1904 && year < 1904)) {
        throw WorkbookError("日付 " + std::to_string(year) + "/" + std::to_string(month) + "/" +
                            std::to_string(day) + " は書き込めません。");
    }
    const int64_t epoch =
        impl_->date1904 ? days_from_civil(1904, 1, 1) : days_from_civil(1899, 12, 30);
    const int64_t serial =
        days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - epoch;
    impl_->current().writer.put_date(column, row, serial);
}

void Workbook::write_number(int column, int row, double value) {
    impl_->check_cell(column, row);
    if (!std::isfinite(value)) {
        throw WorkbookError("数値を書き込めません（列 " + std::to_string(column) + "、行 " +
                            std::to_string(row) + "）。");
    }
    impl_->current().writer.put_number(column, row, value);
}

void Workbook::add_chart(const ChartPlan& plan) {
    Impl& w = *impl_;
    Impl::NewSheet& sheet = w.current();
    if (sheet.chart) throw WorkbookError("このシートにはもうグラフがあります。");
    const std::string problem = chart_problem(plan);
    if (!problem.empty()) throw WorkbookError(problem);
    const std::string folder = folder_of(w.workbook_part);
    Impl::NewChart chart{plan, {}, {}, rels_part_for(sheet.part), {}};
    chart.drawing = w.free_part_with_rels(folder + "drawings/", "drawing");
    w.reserve(chart.drawing, PackageRoles::Role::added);
    chart.chart = w.free_part_with_rels(folder + "charts/", "chart");
    w.reserve(chart.chart, PackageRoles::Role::added);
    chart.drawing_rels = rels_part_for(chart.drawing);
    w.reserve(chart.sheet_rels, PackageRoles::Role::relationships);
    w.reserve(chart.drawing_rels, PackageRoles::Role::relationships);
    sheet.writer.set_drawing("rId1");
    sheet.chart = std::move(chart);
}

void Workbook::save(const std::string& path) {
    Impl& w = *impl_;
    if (w.added.empty()) {
        save_package(w.file.get(), {}, path, true);
        return;
    }

    // Styles and their declarations are worked out afresh on every save, so
    // saving twice adds the date format once.
    pugi::xml_document rels, types;
    rels.reset(w.rels_doc);
    types.reset(w.types_doc);
    std::vector<EntryChange> changes;
    const bool dates = std::any_of(w.added.begin(), w.added.end(),
                                   [](const Impl::NewSheet& s) { return s.writer.has_dates(); });
    const int date_style = dates ? w.add_date_style(rels, types, changes) : 0;
    for (const auto& sheet : w.added) {
        if (sheet.chart) w.add_chart_changes(sheet, types, changes);
    }
    changes.push_back({kContentTypesEntry, save_xml(types)});
    changes.push_back({w.workbook_part, save_xml(w.workbook_doc)});
    changes.push_back({w.rels_part, save_xml(rels)});
    if (w.app_changed) changes.push_back({w.app_part, save_xml(w.app_doc)});
    std::deque<SheetPart> sheet_parts;
    for (auto& sheet : w.added) {
        sheet_parts.emplace_back(sheet.writer, w.vocabulary, date_style);
        changes.push_back({sheet.part, {}, &sheet_parts.back()});
    }
    save_package(w.file.get(), changes, path, true);
}
