// The dialog face of the platform layer: modal dialog boxes made from the
// program's dialog templates and run by a dialog procedure (DialogBox,
// EndDialog). A template here is a static text under a caption and one OK
// button, control id 1 (IDOK); the Dialogs implementation shows it as a modal
// box: SDL2 as a message box over the game window, headless with its text on
// standard error and the script's next `answer` line taken as the button.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// A dialog procedure: TRUE when it handled the message.
using DLGPROC = BOOL (*)(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the modal dialog of template `templateName`, owned by `owner`: sends
// the procedure WM_INITDIALOG (wParam 0, lParam 0), shows the box, and when
// it closes sends WM_COMMAND with the id of the button that closed it. The
// box cannot stay open, so a procedure that has not called EndDialog by then
// ends the dialog with 0. Returns the result given to EndDialog, or -1 when
// there is no such template or a dialog is already open. `instance` names
// the module, as for LoadMenu; the templates are those of
// plat::SetDialogTemplates.
intptr_t DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc);
// Ends the open dialog `dialog` with `result` once its procedure returns;
// FALSE when `dialog` is not the open dialog.
BOOL EndDialog(HWND dialog, intptr_t result);

namespace plat {

struct DialogTemplate {
  const char* name;     // as DialogBox names it ("AppAbout")
  const char* caption;  // the box's title
  const char* text;     // the static text
};

// The program's dialog templates (kept by address; the program's own
// constant table). Start-up sets them with the program's menus.
void SetDialogTemplates(const DialogTemplate* templates, int count);

}  // namespace plat
