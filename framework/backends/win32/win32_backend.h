// The Win32 backend as the rest of the program sees it: its factory, declared without the
// platform's headers so that the backend's registration compiles into every program that
// links it.
#ifndef FRAMEWORK_BACKENDS_WIN32_WIN32_BACKEND_H
#define FRAMEWORK_BACKENDS_WIN32_WIN32_BACKEND_H

class IWindowSystem;

// A new, not yet started Win32 window system.
IWindowSystem* AfxCreateWin32WindowSystem();

#endif  // FRAMEWORK_BACKENDS_WIN32_WIN32_BACKEND_H
