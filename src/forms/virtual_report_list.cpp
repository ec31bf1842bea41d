/*
 * Answers the list control's requests for text and attributes through two replaceable functions,
 * keeping no rows itself.
 */
#include "forms/virtual_report_list.h"

VirtualReportList::VirtualReportList(wxWindow* parent, wxWindowID id, long style)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style | wxLC_REPORT | wxLC_VIRTUAL) {
}

wxString VirtualReportList::OnGetItemText(long item, long column) const {
    return text_source_ ? text_source_(item, column) : wxString();
}

// Null leaves the row in the list's default look.
wxItemAttr* VirtualReportList::OnGetItemAttr(long item) const {
    return attr_source_ ? attr_source_(item) : nullptr;
}
