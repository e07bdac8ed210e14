// The Qt widgets that stand for the framework's windows. Each carries its handle and hands the
// user's actions to the framework's core; none keeps state the core relies on except what Qt
// already keeps (text, check state, focus, geometry).
#ifndef FRAMEWORK_BACKENDS_QT_QT_WIDGETS_H
#define FRAMEWORK_BACKENDS_QT_QT_WIDGETS_H

#include "framework/core/win_types.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

class CQtWindowSystem;

// A top-level dialog window.
class CQtDialogWidget : public QWidget
{
    Q_OBJECT
public:
    CQtDialogWidget(HWND hWnd, QWidget* pOwner, DWORD dwStyle, CQtWindowSystem& system);

    bool m_bEnabled = true;  // the window system's enabled state; Qt's stays on (no grey look)

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    HWND m_hWnd;
    CQtWindowSystem& m_system;
};

// A push button that shows the keyboard focus as the dialog's own platform does, with a dotted
// frame inside its edge, once its window shows focus cues (Qt::WA_KeyboardFocusChange); Qt's
// own style gives the focused and the default button one and the same look.
class CQtPushButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};

// Radio buttons and check boxes whose state only the framework changes: a click notifies the
// framework, which checks an auto button itself.
class CQtRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};

class CQtCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

// The group box as the dialog's own platform draws it: an etched frame whose top runs through
// the middle of the title, the title on the dialog's background at the top left. The controls
// placed inside the box stay clear of the line, as their template places them for this look;
// Qt's own group box draws its frame below the title, through them.
class CQtGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};

// The up-down control: two arrow buttons, up above down.
class CQtUpDownWidget : public QWidget
{
    Q_OBJECT
public:
    CQtUpDownWidget(HWND hWnd, QWidget* pParent);

private:
    HWND m_hWnd;
};

#endif  // FRAMEWORK_BACKENDS_QT_QT_WIDGETS_H
