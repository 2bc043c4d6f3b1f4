#ifndef VCL_RTL_SYSTEM_H
#define VCL_RTL_SYSTEM_H

#include <string>

// The program's 8-bit text: Windows-1251 bytes, whatever the machine's own
// encoding. Conversion to and from Unicode happens only where text crosses
// into the toolkit (vcl/rtl/Cp1251.h).
using AnsiString = std::string;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

#endif
