/*
 * Builds the budget window and draws the share column of its two lists. Each list has four text
 * columns and a fifth whose value travels as a ShareBarData inside a wxVariant: the renderer
 * unpacks it in SetValue, measures it in GetSize and paints it in Render. The frame's constructor
 * creates the controls, stacks them in rows and binds their events last. The handlers are bound as
 * virtual members, so a derived class receives the events through its overrides.
 */
#include "forms/budget_form.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>

#include "forms/form_parts.h"
#include "text/kinds.h"

namespace {

using form_parts::label;
using form_parts::u8;

// The space set aside for the bar. Render draws it two pixels less high, which leaves one free
// above and below even in the lowest row GetSize allows.
const wxSize kBarSize(72, 12);
// Between the bar and its figure.
constexpr int kBarGap = 4;
// Keeps the bar off the column's rule, as the other columns keep their text.
constexpr int kBarInset = 3;

// The position of a title is also the column number asked of the model, so a change of order here
// must be made in the model as well. kWidths runs parallel to it; the widths add up to 800, inside
// the frame's default 860.
const char* const kColumns[] = {"費目/項目", "予算", "実績", "残り", "使った割合"};
const int kWidths[] = {220, 190, 110, 130, 150};

wxDataViewCtrl* budget_list(wxWindow* parent) {
    auto* list = new wxDataViewCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxDV_SINGLE | wxDV_VERT_RULES);
    for (unsigned c = 0; c < 4; ++c) {
        list->AppendTextColumn(u8(kColumns[c]), c, wxDATAVIEW_CELL_INERT, kWidths[c],
                               c == 0 ? wxALIGN_LEFT : wxALIGN_RIGHT, wxDATAVIEW_COL_RESIZABLE);
    }
    // The column takes ownership of the renderer and the list that of the column. A renderer
    // serves a single column, so each list gets a new one.
    list->AppendColumn(new wxDataViewColumn(u8(kColumns[4]), new ShareBarRenderer, 4, kWidths[4],
                                            wxALIGN_RIGHT, wxDATAVIEW_COL_RESIZABLE));
    return list;
}

}  // namespace

const char* const ShareBarData::kType = "ShareBar";

// The type is compared first because the static_cast is valid only for another ShareBarData. The
// label counts too: two shares with equal percent but different text are different values.
bool ShareBarData::Eq(wxVariantData& other) const {
    if (other.GetType() != GetType()) return false;
    const ShareBar& b = static_cast<ShareBarData&>(other).bar_;
    return b.percent == bar_.percent && b.over == bar_.over && b.label == bar_.label;
}

bool ShareBarData::Write(wxString& text) const {
    text = bar_.label;
    return true;
}

// No alignment is passed, so the renderer follows its column, which budget_list aligns to the
// right.
ShareBarRenderer::ShareBarRenderer()
    : wxDataViewCustomRenderer(ShareBarData::kType, wxDATAVIEW_CELL_INERT) {}

// One renderer serves all rows of its column, so bar_ must be replaced every time. A value that is
// null or of another type gives a default ShareBar, whose percent of -1 makes Render leave the
// cell blank instead of repeating the previous row.
bool ShareBarRenderer::SetValue(const wxVariant& value) {
    const auto* data = dynamic_cast<const ShareBarData*>(value.GetData());
    bar_ = data != nullptr ? data->bar() : ShareBar();
    return true;
}

bool ShareBarRenderer::GetValue(wxVariant& value) const {
    // The variant takes over the new data object, so it is not deleted here.
    value = wxVariant(new ShareBarData(bar_));
    return true;
}

bool ShareBarRenderer::Render(wxRect cell, wxDC* dc, int state) {
    // A negative percent leaves out the label as well as the bar.
    if (bar_.percent < 0) return true;
    // Centres the bar in the row: in a cell 20 high the outline starts 5 down and is 10 high,
    // leaving 5 below.
    const wxRect outline(cell.x + kBarInset, cell.y + (cell.height - kBarSize.y) / 2 + 1,
                         kBarSize.x, kBarSize.y - 2);
    dc->SetPen(wxPen(wxColour(160, 160, 160)));
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    dc->DrawRectangle(outline);
    // Over the budget the bar is full and red, whatever the percent says.
    const double fill = bar_.over ? 1.0 : std::clamp<long>(bar_.percent, 0, 100) / 100.0;
    // The fill runs inside the one-pixel outline, so 70 of the 72 pixels are usable. 82 percent
    // gives 57.4, cut to 57; 1 percent gives 0.7, cut to 0, and then only the empty outline and
    // the figure show.
    const int width = static_cast<int>((kBarSize.x - 2) * fill);
    if (width > 0) {
        const wxColour colour = bar_.over ? wxColour(200, 40, 40) : wxColour(70, 130, 200);
        dc->SetPen(wxPen(colour));
        dc->SetBrush(wxBrush(colour));
        dc->DrawRectangle(outline.x + 1, outline.y + 1, width, outline.height - 2);
    }
    // The text area begins 3 + 72 + 4 = 79 pixels into the cell. Passing state on lets the figure
    // take the selection's colour.
    RenderText(bar_.label, kBarInset + kBarSize.x + kBarGap, cell, dc, state);
    return true;
}

wxSize ShareBarRenderer::GetSize() const {
    const wxSize text = GetTextExtent(bar_.label);
    // The whole cell, so that every bar starts at its left edge and every
    // figure ends at its right one.
    const int whole = GetOwner() != nullptr ? GetOwner()->GetWidth() : 0;
    // A figure 30 wide needs 109 pixels, so a column of 150 yields 150, while one narrowed to 90
    // still yields 109. Without an owner, whole is 0 and the content alone decides.
    return wxSize(std::max(kBarInset + kBarSize.x + kBarGap + text.x, whole),
                  std::max(kBarSize.y, text.y));
}

frmBudget::frmBudget(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    auto* panel = new wxPanel(this);
    const auto centred = wxALIGN_CENTER_VERTICAL;

    auto* period = new wxBoxSizer(wxHORIZONTAL);
    btn_previous =
        new wxButton(panel, wxID_ANY, u8("◀"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    period->Add(btn_previous, 0, centred);
    // The fixed width and wxST_NO_AUTORESIZE keep the arrow buttons in place when the period's
    // text changes length.
    lbl_period = new wxStaticText(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                  wxSize(150, -1), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    wxFont big = lbl_period->GetFont();
    big.SetPointSize(big.GetPointSize() + 3);
    big.MakeBold();
    lbl_period->SetFont(big);
    period->Add(lbl_period, 0, centred | wxLEFT | wxRIGHT, 8);
    btn_next =
        new wxButton(panel, wxID_ANY, u8("▶"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    period->Add(btn_next, 0, centred);
    btn_this_month = new wxButton(panel, wxID_ANY, u8("今月"));
    period->Add(btn_this_month, 0, centred | wxLEFT, 10);
    lbl_dates = new wxStaticText(panel, wxID_ANY, wxEmptyString);
    period->Add(lbl_dates, 0, centred | wxLEFT, 15);
    period->AddStretchSpacer();
    // wxRB_GROUP opens a group that later radio buttons join in order of creation, here rbt_year.
    // The flag on rbt_from_this_month opens the next group; without it, picking an amount option
    // would clear the month or year choice.
    rbt_month = new wxRadioButton(panel, wxID_ANY, u8("月間"), wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    period->Add(rbt_month, 0, centred | wxRIGHT, 10);
    rbt_year = new wxRadioButton(panel, wxID_ANY, u8("年間"));
    period->Add(rbt_year, 0, centred);

    nb_pages = new wxNotebook(panel, wxID_ANY);
    // The lists must be children of the notebook, not of the panel, to serve as its pages.
    ltbl_expense = budget_list(nb_pages);
    ltbl_income = budget_list(nb_pages);
    nb_pages->AddPage(ltbl_expense, u8(kind_list_name(kind_sisyutu)), true);
    nb_pages->AddPage(ltbl_income, u8(kind_list_name(kind_syuunyuu)));
    nb_pages->SetMinSize(wxSize(600, 260));

    lbl_pace = new wxStaticText(panel, wxID_ANY, wxEmptyString);
    wxFont pace_font = lbl_pace->GetFont();
    pace_font.SetPointSize(pace_font.GetPointSize() + 1);
    lbl_pace->SetFont(pace_font);

    auto* edit = new wxBoxSizer(wxHORIZONTAL);
    edit->Add(label(panel, "予算"), 0, centred | wxRIGHT, 5);
    txt_amount = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(140, -1),
                                wxTE_RIGHT);
    edit->Add(txt_amount, 0, centred);
    edit->Add(label(panel, "円"), 0, centred | wxLEFT | wxRIGHT, 5);
    rbt_from_this_month = new wxRadioButton(panel, wxID_ANY, u8("この月から毎月"),
                                            wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    edit->Add(rbt_from_this_month, 0, centred | wxLEFT, 10);
    rbt_this_month_only = new wxRadioButton(panel, wxID_ANY, u8("この月だけ"));
    edit->Add(rbt_this_month_only, 0, centred | wxLEFT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    btn_set = new wxButton(panel, wxID_ANY, u8("予算を設定する"));
    buttons->Add(btn_set, 0, centred);
    btn_remove = new wxButton(panel, wxID_ANY, u8("予算を消す"));
    buttons->Add(btn_remove, 0, centred | wxLEFT, 8);
    btn_copy_previous = new wxButton(panel, wxID_ANY, u8("前の月と同じにする"));
    buttons->Add(btn_copy_previous, 0, centred | wxLEFT, 20);
    chk_carry = new wxCheckBox(panel, wxID_ANY, u8("残りを翌月に繰り越す"));
    buttons->Add(chk_carry, 0, centred | wxLEFT, 20);

    auto* settings = new wxBoxSizer(wxHORIZONTAL);
    settings->Add(label(panel, "月の開始日"), 0, centred | wxRIGHT, 5);
    // Limited to 28 because every month has that day; 29 to 31 would be absent from some.
    spn_start_day = new wxSpinCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 1, 28, 1);
    settings->Add(spn_start_day, 0, centred);
    settings->Add(label(panel, "日"), 0, centred | wxLEFT, 5);
    settings->Add(label(panel, "年の始まり"), 0, centred | wxLEFT | wxRIGHT, 5);
    const wxString year_starts[] = {u8("1月"), u8("4月")};
    cho_year_start =
        new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, year_starts);
    // A wxChoice starts with nothing selected. Index 0 stands for 1月 and 1 for 4月.
    cho_year_start->SetSelection(0);
    settings->Add(cho_year_start, 0, centred);
    settings->AddStretchSpacer();
    settings->Add(label(panel, "シート名"), 0, centred | wxRIGHT, 5);
    txt_sheet_name =
        new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(180, -1));
    txt_sheet_name->SetHint(u8("空欄なら期間の予算"));
    settings->Add(txt_sheet_name, 0, centred);
    btn_export = new wxButton(panel, wxID_ANY, u8("ブックに書き出す"));
    settings->Add(btn_export, 0, centred | wxLEFT, 5);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(period, 0, wxEXPAND | wxALL, 10);
    // Only the notebook has a proportion above 0, so it takes all the extra height when the window
    // grows.
    column->Add(nb_pages, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(lbl_pace, 0, wxEXPAND | wxALL, 10);
    column->Add(edit, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    column->Add(settings, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    form_parts::fill_frame(*this, *panel, column);

    // Binding comes after the initial values and pages are set, so none of that setup calls a
    // handler.
    btn_previous->Bind(wxEVT_BUTTON, &frmBudget::btn_previousOnButtonClick, this);
    btn_next->Bind(wxEVT_BUTTON, &frmBudget::btn_nextOnButtonClick, this);
    btn_this_month->Bind(wxEVT_BUTTON, &frmBudget::btn_this_monthOnButtonClick, this);
    rbt_month->Bind(wxEVT_RADIOBUTTON, &frmBudget::rbt_spanOnRadioButton, this);
    rbt_year->Bind(wxEVT_RADIOBUTTON, &frmBudget::rbt_spanOnRadioButton, this);
    nb_pages->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &frmBudget::nb_pagesOnPageChanged, this);
    // Both lists share one handler, which can tell them apart by the event's object or the
    // notebook's current page.
    for (wxDataViewCtrl* list : {ltbl_expense, ltbl_income}) {
        list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &frmBudget::ltblOnDataViewCtrlSelectionChanged,
                   this);
    }
    btn_set->Bind(wxEVT_BUTTON, &frmBudget::btn_setOnButtonClick, this);
    btn_remove->Bind(wxEVT_BUTTON, &frmBudget::btn_removeOnButtonClick, this);
    btn_copy_previous->Bind(wxEVT_BUTTON, &frmBudget::btn_copy_previousOnButtonClick, this);
    chk_carry->Bind(wxEVT_CHECKBOX, &frmBudget::chk_carryOnCheckBox, this);
    spn_start_day->Bind(wxEVT_SPINCTRL, &frmBudget::spn_start_dayOnSpinCtrl, this);
    cho_year_start->Bind(wxEVT_CHOICE, &frmBudget::cho_year_startOnChoice, this);
    btn_export->Bind(wxEVT_BUTTON, &frmBudget::btn_exportOnButtonClick, this);
}
