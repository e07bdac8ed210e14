// Dialog templates read from the resources: the classic layout and the extended one.
//
// Both layouts describe the dialog (styles, position and size in dialog units, menu, window
// class, caption, font) followed by its controls in template order, which is also their tab and
// Z order. Every control starts on a 4-byte boundary counted from the start of the template.
#ifndef FRAMEWORK_RESOURCES_DIALOG_TEMPLATE_H
#define FRAMEWORK_RESOURCES_DIALOG_TEMPLATE_H

#include "framework/resources/resource_image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Predefined control classes, by the atoms that templates store for them.
constexpr uint16_t DLG_CLASS_BUTTON = 0x0080;
constexpr uint16_t DLG_CLASS_EDIT = 0x0081;
constexpr uint16_t DLG_CLASS_STATIC = 0x0082;
constexpr uint16_t DLG_CLASS_LISTBOX = 0x0083;
constexpr uint16_t DLG_CLASS_SCROLLBAR = 0x0084;
constexpr uint16_t DLG_CLASS_COMBOBOX = 0x0085;

// What kind of window a control's class names. A class given by name is recognised without
// regard to ASCII case ("BUTTON", "Button", "MSCTLS_UPDOWN32" ...).
enum class DialogControlClass
{
    Button,
    Edit,
    Static,
    ListBox,
    ScrollBar,
    ComboBox,
    UpDown,       // "msctls_updown32"
    ProgressBar,  // "msctls_progress32"
    Other,        // any other class name; see DialogItemTemplate::idClass
};

struct DialogItemTemplate
{
    uint32_t dwHelpId = 0;  // extended templates only; 0 in classic ones
    uint32_t dwStyle = 0;
    uint32_t dwExStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    // The control id. Extended templates store 32 bits, read as a signed value. Classic
    // templates store 16 bits: 0xFFFF (IDC_STATIC) reads as -1, every other value as itself
    // (0 to 65534), so ids above 0x7FFF stay positive.
    int nId = 0;
    ResourceId idClass;  // an atom (DLG_CLASS_...) as ordinal, or the class name
    // The window text: a string, or an ordinal naming a resource (an SS_ICON static names its
    // icon this way). IsNone() for a control without text.
    ResourceId idTitle;
    std::vector<uint8_t> vecCreationData;  // the bytes after the size word, often empty

    DialogControlClass GetControlClass() const;
};

struct DialogTemplate
{
    bool bExtended = false;
    uint32_t dwHelpId = 0;  // extended templates only
    uint32_t dwStyle = 0;
    uint32_t dwExStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    ResourceId idMenu;                     // IsNone() without a menu
    ResourceId idClass;                    // IsNone() for the default dialog class
    std::u16string strCaption;
    // The font, present when the style has DS_SETFONT (DS_SHELLFONT includes it; DS_FIXEDSYS
    // alone stores no font). Classic templates carry only the point size and face; weight,
    // italic and character set then stay 0.
    bool bHasFont = false;
    uint16_t nPointSize = 0;
    uint16_t nWeight = 0;
    bool bItalic = false;
    uint8_t nCharSet = 0;
    std::u16string strFaceName;
    std::vector<DialogItemTemplate> vecItems;
};

// Parses a dialog template of either layout (an extended one starts with the words 1, 0xFFFF).
// Returns false when the bytes end before the template does or the layout is not one of the
// two; *pstrError (when given) then says what failed. Never reads past nSize.
bool ParseDialogTemplate(const uint8_t* pData, size_t nSize, DialogTemplate& tmpl,
                         std::string* pstrError = nullptr);

// Finds the RT_DIALOG resource idName (language fallback as CResourceImage::Find) and parses
// it. Returns false when it is absent or malformed.
bool LoadDialogTemplate(const CResourceImage& image, const ResourceId& idName, uint16_t nLanguage,
                        DialogTemplate& tmpl);

#endif  // FRAMEWORK_RESOURCES_DIALOG_TEMPLATE_H
