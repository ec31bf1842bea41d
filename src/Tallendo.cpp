// The program: one main window over the book in the working folder.
#include <wx/app.h>

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "tallendo_main_form.h"

class TallendoApp : public wxApp {
public:
    bool OnInit() override {
        // Japanese dates where the system has the locale; without it the
        // program goes on, as its date texts are built from numbers.
        std::setlocale(LC_TIME, "ja_JP.UTF-8");
        // The toolkit converts month and day names from the character set of
        // LC_CTYPE; under a plain "C" environment that fails on UTF-8 names.
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
        auto* form = new TallendoForm(nullptr);
        form->Show();
        return true;
    }
};

wxIMPLEMENT_APP(TallendoApp);
