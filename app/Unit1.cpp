#include "app/Unit1.h"

#include "app/CalculateCommand.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    InitForm("TForm1", Publish(this)
                           .Field("Edit1", &TForm1::Edit1)
                           .Field("Edit2", &TForm1::Edit2)
                           .Field("Button1", &TForm1::Button1)
                           .Field("ComboBox1", &TForm1::ComboBox1)
                           .Field("Label1", &TForm1::Label1)
                           .Field("Label2", &TForm1::Label2)
                           .Method("Button1Click", &TForm1::Button1Click));
}

void TForm1::Button1Click(TObject* Sender)
{
    (void)Sender;
    RunCalculateCommand(*Edit1, *ComboBox1, *Edit2, Handle());
}
