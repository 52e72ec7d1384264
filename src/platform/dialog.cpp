// Modal dialogs (dialog.h): a template's text shown through the Dialogs
// implementation as a box with one OK button, bracketed by the messages a
// dialog procedure expects.
#include "platform/dialog.h"

#include <cstring>

#include "platform/backend.h"

namespace plat {
namespace {

const DialogTemplate* gTemplates = nullptr;
int gTemplateCount = 0;

// The open dialog. Its handle is this record's address: distinct from every
// window, and never looked into by the window core.
struct OpenDialog {
  bool open = false;
  bool ended = false;
  intptr_t result = 0;
};
OpenDialog gDialog;

HWND DialogHandle() { return reinterpret_cast<HWND>(&gDialog); }

const DialogTemplate* FindTemplate(const char* name) {
  if (name == nullptr || reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr;  // named templates only
  for (int i = 0; i < gTemplateCount; ++i) {
    if (gTemplates[i].name != nullptr && std::strcmp(gTemplates[i].name, name) == 0) return &gTemplates[i];
  }
  return nullptr;
}

}  // namespace

void SetDialogTemplates(const DialogTemplate* templates, int count) {
  gTemplates = count > 0 ? templates : nullptr;
  gTemplateCount = templates != nullptr && count > 0 ? count : 0;
}

}  // namespace plat

using namespace plat;

intptr_t DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc) {
  (void)instance, (void)owner;  // the box is owned by the game window, the one window there is
  const DialogTemplate* t = FindTemplate(templateName);
  if (t == nullptr || proc == nullptr || gDialog.open) return -1;
  gDialog = OpenDialog{true, false, 0};
  HWND dialog = DialogHandle();
  proc(dialog, WM_INITDIALOG, 0, 0);
  if (!gDialog.ended) {
    int button = GetDialogs().Box(t->text ? t->text : "", t->caption ? t->caption : "", MB_OK);
    proc(dialog, WM_COMMAND, MAKEWPARAM(button, 0), 0);
  }
  intptr_t result = gDialog.ended ? gDialog.result : 0;
  gDialog = OpenDialog{};
  return result;
}

BOOL EndDialog(HWND dialog, intptr_t result) {
  if (!gDialog.open || dialog != DialogHandle()) return FALSE;
  gDialog.ended = true;
  gDialog.result = result;
  return TRUE;
}
