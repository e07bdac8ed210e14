// The Qt backend as the rest of the program sees it: its factory, declared without Qt's headers
// so that the backend's registration compiles into every program that links it.
#ifndef FRAMEWORK_BACKENDS_QT_QT_BACKEND_H
#define FRAMEWORK_BACKENDS_QT_QT_BACKEND_H

class IWindowSystem;

// A new, not yet started Qt window system.
IWindowSystem* AfxCreateQtWindowSystem();

#endif  // FRAMEWORK_BACKENDS_QT_QT_BACKEND_H
