#ifndef VCL_QT_ACCESSIBILITY_H
#define VCL_QT_ACCESSIBILITY_H

// How the Qt backend's windows reach screen readers (AT-SPI on Linux).
namespace vcl::qt {

// Before the toolkit starts: the program registers on the session's
// accessibility bus whenever there is one, not only when the screen reader
// flags are already on at start-up. NO_AT_BRIDGE=1 keeps it off.
void JoinAccessibilityBus();

// Once the toolkit runs: the fields report their text as one attribute run
// and their selection as it is, and forms are windows with a name.
void InstallAccessibleInterfaces();

}  // namespace vcl::qt

#endif
