// Reads a Windows Installer package through the system's own msi.dll, for
// tests/package/WindowsReleaseTest.sh; every line is UTF-8:
//
//   PackageInfo.exe summary PACKAGE       3=Расчет длинны антены 1.0.0   (each property: id=value)
//   PackageInfo.exe query PACKAGE SQL     one row a line, fields separated by tabs
//   PackageInfo.exe conditions PACKAGE    1<TAB>message   (each launch condition: holds, what a user is told)
//
// "conditions" opens the package as an installation would, after the
// searches that precede the launch conditions (related products, AppSearch).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <string>

#include "tests/win32/PrintLine.h"

namespace {

// Asks twice: the first call, with no room, only learns the length, the second fetches the text.
// Any first answer other than ERROR_MORE_DATA gives an empty string, so a field that cannot be
// read looks the same as an empty one.
std::wstring RecordString(MSIHANDLE record, UINT field)
{
    DWORD size = 0;
    wchar_t empty[1] = {};
    if (MsiRecordGetStringW(record, field, empty, &size) != ERROR_MORE_DATA)
        return {};
    // The length reported leaves out the terminating zero, but the room passed in must include it:
    // for a text of 4 characters size goes from 4 to 5 here, and the second call sets it back to
    // 4, which resize then keeps.
    std::wstring text(++size, L'\0');
    MsiRecordGetStringW(record, field, text.data(), &size);
    text.resize(size);
    return text;
}

// Returns 0 once the summary could be opened, even if no property was printed, and 1 otherwise.
int Summary(const wchar_t* package)
{
    MSIHANDLE summary = 0;
    if (MsiGetSummaryInformationW(0, package, 0, &summary) != ERROR_SUCCESS)
        return 1;
    UINT count = 0;
    MsiSummaryInfoGetPropertyCount(summary, &count);
    for (UINT id = 1; id < 20; ++id) {
        UINT type = 0;
        INT number = 0;
        FILETIME time = {};
        DWORD size = 0;
        wchar_t empty[1] = {};
        // One call serves both kinds of property: a number arrives at once with ERROR_SUCCESS,
        // while a text answers ERROR_MORE_DATA with its length and is fetched again below. Types
        // other than text and integer, such as the file times, print nothing.
        UINT status = MsiSummaryInfoGetPropertyW(summary, id, &type, &number, &time, empty, &size);
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
            continue;
        if (type == VT_LPSTR) {
            std::wstring text(++size, L'\0');
            MsiSummaryInfoGetPropertyW(summary, id, &type, &number, &time, text.data(), &size);
            text.resize(size);
            PrintLine(std::to_wstring(id) + L"=" + text);
        } else if (type == VT_I2 || type == VT_I4) {
            PrintLine(std::to_wstring(id) + L"=" + std::to_wstring(number));
        }
    }
    MsiCloseHandle(summary);
    return 0;
}

// Returns 0 once the query has run, also when it yields no row; 1 means the package did not open
// or the SQL was refused.
int Query(const wchar_t* package, const wchar_t* sql)
{
    MSIHANDLE database = 0, view = 0, record = 0;
    if (MsiOpenDatabaseW(package, reinterpret_cast<LPCWSTR>(MSIDBOPEN_READONLY), &database) != ERROR_SUCCESS)
        return 1;
    int status = 1;
    if (MsiDatabaseOpenViewW(database, sql, &view) == ERROR_SUCCESS && MsiViewExecute(view, 0) == ERROR_SUCCESS) {
        while (MsiViewFetch(view, &record) == ERROR_SUCCESS) {
            std::wstring line;
            const UINT fields = MsiRecordGetFieldCount(record);
            // Fields count from 1, as field 0 of a record is kept for a format string. The tab
            // goes before each field but the first, so three fields give two tabs, and empty ones
            // keep their column.
            for (UINT field = 1; field <= fields; ++field)
                line += (field > 1 ? L"\t" : L"") + RecordString(record, field);
            PrintLine(line);
            // Each fetch hands out a new record, which is the caller's to close.
            MsiCloseHandle(record);
        }
        status = 0;
    }
    if (view != 0)
        MsiCloseHandle(view);
    MsiCloseHandle(database);
    return status;
}

// Needs an install session, not just the database as in Query, because conditions and messages are
// worked out from the session's properties.
int Conditions(const wchar_t* package)
{
    // Set before the package is opened, so that no installer dialog waits for a user.
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MSIHANDLE install = 0, database = 0, view = 0, row = 0;
    if (MsiOpenPackageW(package, &install) != ERROR_SUCCESS)
        return 1;
    int status = 1;
    database = MsiGetActiveDatabase(install);
    // The order matters: both searches set properties that a launch condition may test, so they
    // run before the first condition is evaluated. A failure in any step skips the rest and leaves
    // status at 1.
    if (MsiDoActionW(install, L"FindRelatedProducts") == ERROR_SUCCESS &&
        MsiDoActionW(install, L"AppSearch") == ERROR_SUCCESS &&
        MsiDatabaseOpenViewW(database, L"SELECT `Condition`, `Description` FROM `LaunchCondition`", &view) ==
            ERROR_SUCCESS &&
        MsiViewExecute(view, 0) == ERROR_SUCCESS) {
        while (MsiViewFetch(view, &row) == ERROR_SUCCESS) {
            const MSICONDITION holds = MsiEvaluateConditionW(install, RecordString(row, 1).c_str());
            // A record without fields still has field 0, the template MsiFormatRecordW expands. A
            // property named in brackets in the message is thus replaced by its value in this
            // session.
            MSIHANDLE message = MsiCreateRecord(0);
            MsiRecordSetStringW(message, 0, RecordString(row, 2).c_str());
            DWORD size = 0;
            wchar_t empty[1] = {};
            MsiFormatRecordW(install, message, empty, &size);
            std::wstring text(++size, L'\0');
            MsiFormatRecordW(install, message, text.data(), &size);
            text.resize(size);
            // Only MSICONDITION_TRUE prints 1; a false, empty or malformed condition prints 0.
            PrintLine(std::wstring(holds == MSICONDITION_TRUE ? L"1" : L"0") + L"\t" + text);
            MsiCloseHandle(message);
            MsiCloseHandle(row);
        }
        status = 0;
    }
    if (view != 0)
        MsiCloseHandle(view);
    MsiCloseHandle(database);
    MsiCloseHandle(install);
    return status;
}

}  // namespace

// The wide command line is taken from the system, since main's own arguments would pass through
// the code page and could lose characters of a path. Exit status 2 means wrong usage, 1 that the
// package could not be read as asked.
int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    int status = 2;
    if (argv != nullptr && argc == 3 && std::wstring(argv[1]) == L"summary")
        status = Summary(argv[2]);
    else if (argv != nullptr && argc == 4 && std::wstring(argv[1]) == L"query")
        status = Query(argv[2], argv[3]);
    else if (argv != nullptr && argc == 3 && std::wstring(argv[1]) == L"conditions")
        status = Conditions(argv[2]);
    // The strings lie in the same block as the array, so it is freed only after the command has
    // used them.
    LocalFree(argv);
    return status;
}
