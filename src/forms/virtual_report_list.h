// A report-view list that asks for its cells only when it draws them, so an
// asset with a hundred thousand entries lists at once.
#pragma once

#include <wx/listctrl.h>

#include <functional>

class VirtualReportList : public wxListCtrl {
  public:
    using TextSource = std::function<wxString(long row, long column)>;
    using AttrSource = std::function<wxItemAttr*(long row)>;

    VirtualReportList(wxWindow* parent, wxWindowID id, long style);

    void SetTextSource(TextSource source) { text_source_ = std::move(source); }
    void SetAttrSource(AttrSource source) { attr_source_ = std::move(source); }

  protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

  private:
    TextSource text_source_;
    AttrSource attr_source_;
};
