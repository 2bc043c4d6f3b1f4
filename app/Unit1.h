#ifndef APP_UNIT1_H
#define APP_UNIT1_H

#include "vcl/forms/Forms.h"
#include "vcl/forms/StdCtrls.h"

class TForm1 : public TForm {
public:  // published: the definition TFORM1 fills these in
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TButton* Button1 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    void Button1Click(TObject* Sender);

public:
    explicit TForm1(TComponent* Owner);
};

extern TForm1* Form1;

#endif
