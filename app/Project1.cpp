#include <exception>

#include "app/Unit1.h"
#include "vcl/forms/Forms.h"

int main()
{
    try {
        Application->Initialize();
        Application->Title = "Расчет длинны антены";
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const std::exception& e) {
        Application->ShowException(e);
        return 1;
    }
    return 0;
}
