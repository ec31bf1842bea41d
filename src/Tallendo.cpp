// The program: one main window over the book in the working folder.
#include <wx/app.h>

#include <cstdlib>

#include "ui_support/program_setup.h"
#include "ui_support/wx_store_ui.h"
#include "windows/tallendo_main_form.h"

class TallendoApp : public wxApp {
  public:
    TallendoApp() { prepare_toolkit(); }

    bool OnInit() override {
        prepare_program();
        try {
            auto* form = new TallendoForm(nullptr);
            form->Bind(wxEVT_DESTROY, [form](wxWindowDestroyEvent& event) {
                if (event.GetEventObject() == form) log_to_standard_error();
                event.Skip();
            });
            form->remember_geometry();
            form->Show();
            // Once the window is up and drawn, so neither the copy nor the
            // due list delays it, and the due list opens over it.
            form->CallAfter([form] {
                form->start_daily_backup();
                form->offer_due_occurrences();
            });
        } catch (...) {
            handle_current_exception();
            std::exit(1);  // a book that cannot be worked on: nothing to show
        }
        return true;
    }

    wxAppTraits* CreateTraits() override { return new ProgramTraits; }

    // The toolkit saves the configuration (the window's place) after this.
    int OnExit() override {
        log_to_standard_error();
        make_settings_folder();
        return wxApp::OnExit();
    }

    // Every error thrown out of an event handler arrives here: a database
    // failure ends the program after its box, a refused action is told and
    // the program goes on.
    bool OnExceptionInMainLoop() override {
        handle_current_exception();
        return true;
    }
};

wxIMPLEMENT_APP(TallendoApp);
