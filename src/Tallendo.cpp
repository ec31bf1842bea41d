// The program: one main window over the book in the working folder.
#include <wx/app.h>

#include "program_setup.h"
#include "tallendo_main_form.h"

class TallendoApp : public wxApp {
public:
    bool OnInit() override {
        prepare_program();
        auto* form = new TallendoForm(nullptr);
        form->Show();
        return true;
    }
};

wxIMPLEMENT_APP(TallendoApp);
