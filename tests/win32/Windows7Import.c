/* Imports a function Windows 7 brought, for VistaImports.sh to find. */
#include <windows.h>

int main(void) { return (int)GetActiveProcessorCount(ALL_PROCESSOR_GROUPS) > 0 ? 0 : 1; }
