/*
 * Turns notifications from the selected device's page into actions of its key, lighting, macro and
 * recoil editors. Route picks a handler by event kind. Each handler looks up the selected device
 * and page through the window, matches the control's name, calls the matching view and returns
 * whether it took the notification, so unclaimed ones can go elsewhere. Key changes end in
 * ApplyKeyFunction, and lighting results are forwarded by LightChanged. Macro edits are saved with
 * SaveMacro once the view reports a change. A recording is bracketed by StartRecording and
 * StopRecording, which install and remove the window's hook; the step list's context menu feeds
 * its choices back through MenuCommand.
 */
#include "ui/shell/editor_commands.h"

#include <QAbstractButton>
#include <QCursor>
#include <QListWidget>
#include <QMenu>

#include "core/devices/download_sequences.h"
#include "core/devices/mouse/mouse_device.h"
#include "core/editors/macro_recorder.h"
#include "core/hook/device_hook.h"
#include "core/hook/hook_messages.h"
#include "ui/controls/colour_palette.h"
#include "ui/devices/device_page.h"
#include "ui/editors/key_editor_view.h"
#include "ui/editors/light_editor_view.h"
#include "ui/editors/macro_editor_view.h"
#include "ui/editors/recoil_editor_view.h"
#include "ui/hook/input_grab.h"
#include "ui/lib/skin_menu.h"
#include "ui/lib/skin_paths.h"
#include "ui/shell/file_dialogs.h"
#include "ui/shell/main_window.h"
#include "ui/shell/message_box.h"

namespace tr40::ui {
namespace {

// Compares with an ASCII literal without first building a QString from it.
bool Is(const QString& name, const char* expected) { return name == QLatin1String(expected); }

// Linear search of a fixed table of names; taking the array by reference lets N be the table's
// real length, so no size is passed.
template <size_t N>
bool IsOneOf(const QString& name, const char* const (&names)[N]) {
  for (const char* candidate : names) {
    if (name == QLatin1String(candidate)) return true;
  }
  return false;
}

// Key editor combo boxes whose new selection is applied as soon as it is picked (see
// OnItemSelect).
constexpr const char* kKeyEditorLists[] = {
    "keyset_mousekey_combo", "keyset_mouseswing_combo", "keyset_mousewheel_combo", "keyset_mousedpi_combo",
    "keyset_media_combo",    "keyset_system_combo",     "keyset_macro_combo",      "keyset_gunkey_combo",
    "keyset_combokey_combo"};
// Key editor text fields whose value is applied when they lose focus (see OnKillFocus).
constexpr const char* kKeyEditorFields[] = {
    "keyset_mouseswing_num_edit",     "keyset_mouseswing_delay_edit", "keyset_mouseswing_speed_edit",
    "keyset_mousewheel_num_edit",     "keyset_mousewheel_delay_edit", "keyset_mousewheel_speed_edit",
    "keyset_mousefire_interval_edit", "keyset_mousefire_num_edit",    "keyset_macro_cycle_edit"};

// Skin-relative path of the step list's context menu; SkinFile resolves it before it is loaded.
constexpr const char* kMacroMenu = "XML/Menus/macro_action_menu.xml";

// The hook modes of the recorder's placements.
constexpr int kModeKeyCapture = static_cast<int>(HookMode::kSingleKey);
// Append is the placement the record button uses; the context menu chooses before or after the
// selected step.
constexpr int kModeAppend = static_cast<int>(HookMode::kAppend);
constexpr int kModeBefore = static_cast<int>(HookMode::kInsertBefore);
constexpr int kModeAfter = static_cast<int>(HookMode::kInsertAfter);
// Replace is used only by the menu's macro_action_edit entry, which records with delays ignored.
constexpr int kModeReplace = static_cast<int>(HookMode::kReplaceSelected);

// Which timing a recording takes: the one the fixed-delay option asks for,
// or one that the menu names.
constexpr int kTimingAsChosen = 0;

}  // namespace

// Matches on the event kind first and leaves the control name to the handler; false means no
// handler claimed the notification. The activation event and the context-menu event share one
// handler.
bool EditorCommands::Route(const Notification& note) {
  const QString& event = note.event;
  const QString& name = note.name;
  if (event == QLatin1String("click")) return OnClick(name);
  if (event == QLatin1String("selectchanged")) return OnSelectChanged(name);
  if (event == QLatin1String("valuechanged")) return OnValueChanged(name);
  if (event == QLatin1String("itemselect")) return OnItemSelect(name);
  if (event == QLatin1String("killfocus")) return OnKillFocus(name);
  if (event == QLatin1String("setfocus")) return OnSetFocus(name);
  if (event == QLatin1String("colorchanged")) return OnColourChanged(name);
  if (event == QLatin1String("itemactivate") || event == QLatin1String("menu")) return OnItemActivate(note);
  // A click in the step list makes the list's current row the editor's selected step; the sender
  // is cast because the notification carries only a QObject pointer, and data() may be null.
  if ((event == QLatin1String("itemclick") || event == QLatin1String("itemselect")) && Is(name, "macro_action_list")) {
    if (DevicePage* page = window_.SelectedPage()) {
      if (auto* list = qobject_cast<QListWidget*>(note.sender.data())) page->MacroEditor().SelectStep(list->currentRow());
    }
    // Claimed even without a page, so no other router acts on the step list.
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- key editor

void EditorCommands::ApplyKeyFunction() {
  // Returns quietly without a selected device, a page or a key editor on that page.
  CBrenvikUSBDevice* device = window_.SelectedDevice();
  DevicePage* page = window_.SelectedPage();
  if (device == nullptr || page == nullptr || !page->KeyEditor().Present()) return;
  // The assignment is built from the editor's controls and given to whichever key the device has
  // selected.
  const KeyAssignment built = page->KeyEditor().BuildKeyFunction();
  device->ApplyKeyFunction(device->SelectedKey, built);
  window_.SetPageEnabled(false, false);
}

// FamilyIndex pulls the number out of names like key_<n>; key_butt... names share the prefix but
// are buttons, so they fall through to the checks below.
bool EditorCommands::OnClick(const QString& name) {
  CBrenvikUSBDevice* device = window_.SelectedDevice();
  DevicePage* page = window_.SelectedPage();
  if (auto key = FamilyIndex(name, QStringLiteral("key_")); key && !name.startsWith(QLatin1String("key_butt"))) {
    // The key click is claimed even with no device or with n outside the device's key list; only a
    // valid n selects a key.
    if (device != nullptr && *key >= 0 && static_cast<size_t>(*key) < device->Keys().size()) device->SelectKey(*key);
    return true;
  }
  // Everything below needs both a device and its page; OnMacroClick and OnRecoilClick dereference
  // them relying on this check.
  if (device == nullptr || page == nullptr) return false;
  KeyEditorView& keys = page->KeyEditor();
  // The comma expression runs ApplyKeyFunction and still returns true.
  if (Is(name, "key_butt_keysave")) return ApplyKeyFunction(), true;
  // Shows the default function in the controls without applying it; cancel shows the key's current
  // function instead and differs only in SetPageEnabled's second argument.
  if (Is(name, "key_butt_keydefalut")) {
    keys.ShowKeyFunction(keys.Fields().edited.defaults.function);
    window_.SetPageEnabled(false, false);
    return true;
  }
  if (Is(name, "key_butt_keycancel")) {
    keys.ShowKeyFunction(keys.Fields().edited.current.function);
    window_.SetPageEnabled(false, true);
    return true;
  }
  // color_option_<n> picks preset swatch n; the editor returns the new lighting or nothing.
  if (auto swatch = FamilyIndex(name, QStringLiteral("color_option_"))) {
    LightChanged(page->LightEditor().Editor().OnPresetColour(device->LightState(), *swatch));
    return true;
  }
  if (Is(name, "deng_same_mode")) {
    window_.StartSameMode();
    return true;
  }
  // Macro names are tried before recoil names; a name neither handler knows is returned unclaimed.
  if (OnMacroClick(name)) return true;
  return OnRecoilClick(name);
}

bool EditorCommands::OnSelectChanged(const QString& name) {
  CBrenvikUSBDevice* device = window_.SelectedDevice();
  DevicePage* page = window_.SelectedPage();
  if (device == nullptr || page == nullptr) return false;
  // key_ComBox_check_<n> toggles modifier option n and applies the key at once.
  if (auto option = FamilyIndex(name, QStringLiteral("key_ComBox_check_"))) {
    page->KeyEditor().OnModifierOption(*option);
    ApplyKeyFunction();
    return true;
  }
  LightEditor& light = page->LightEditor().Editor();
  // The two direction checks share one call; true tells the editor the FXL check was the one
  // changed.
  if (Is(name, "deng_FXL_check") || Is(name, "deng_FXR_check")) {
    LightChanged(light.OnDirection(device->LightState(), Is(name, "deng_FXL_check")));
    return true;
  }
  if (Is(name, "deng_7color_check")) {
    LightChanged(light.OnColourCycling(device->LightState()));
    return true;
  }
  RecoilEditorView& recoil = page->RecoilEditor();
  // Pattern and shot selection only change what the recoil view shows; nothing is saved here.
  if (auto pattern = FamilyIndex(name, QStringLiteral("shoot_gun_op_"))) {
    recoil.SelectPattern(*pattern);
    return true;
  }
  if (auto shot = FamilyIndex(name, QStringLiteral("bullet_op_"))) {
    recoil.SelectShot(*shot);
    return true;
  }
  if (Is(name, "bullet_x_check") || Is(name, "bullet_y_check")) {
    recoil.UpdateDirectionTexts();
    return true;
  }
  return false;
}

bool EditorCommands::OnValueChanged(const QString& name) {
  CBrenvikUSBDevice* device = window_.SelectedDevice();
  DevicePage* page = window_.SelectedPage();
  if (device == nullptr || page == nullptr) return false;
  LightEditor& light = page->LightEditor().Editor();
  // Each slider move derives a new lighting state from the device's current one and forwards it.
  if (Is(name, "deng_light_slider")) return LightChanged(light.OnBrightness(device->LightState())), true;
  if (Is(name, "deng_speed_slider")) return LightChanged(light.OnSpeed(device->LightState())), true;
  return false;
}

bool EditorCommands::OnItemSelect(const QString& name) {
  CBrenvikUSBDevice* device = window_.SelectedDevice();
  DevicePage* page = window_.SelectedPage();
  if (device == nullptr || page == nullptr) return false;
  KeyEditorView& keys = page->KeyEditor();
  // The function and repeat-mode combos first let the view rearrange its controls, then apply the
  // key.
  if (Is(name, "keyset_function_combo")) {
    keys.OnFunctionSelected();
    ApplyKeyFunction();
    return true;
  }
  if (Is(name, "keyset_macro_over_combo")) {
    keys.OnRepeatModeSelected();
    ApplyKeyFunction();
    return true;
  }
  if (IsOneOf(name, kKeyEditorLists)) return ApplyKeyFunction(), true;
  if (Is(name, "light_combo_modeSelect")) {
    LightChanged(page->LightEditor().Editor().OnModeSelected(device->LightState()));
    return true;
  }
  // Picking a macro name loads that macro's steps into the editor.
  if (Is(name, "macro_name_list")) {
    page->MacroEditor().SelectMacro();
    return true;
  }
  return false;
}

bool EditorCommands::OnKillFocus(const QString& name) {
  CBrenvikUSBDevice* device = window_.SelectedDevice();
  DevicePage* page = window_.SelectedPage();
  // Handled before the device check, so the capture ends even when no device or page is selected.
  if (Is(name, "keyset_keyboard_text_edit")) {
    // Leaving the key field ends the key capture.
    if (window_.Hook().Mode() == kModeKeyCapture) (void)window_.Hook().Uninstall();
    return true;
  }
  if (device == nullptr || page == nullptr) return false;
  if (IsOneOf(name, kKeyEditorFields)) return ApplyKeyFunction(), true;
  // Builds deng_edit_R, deng_edit_G and deng_edit_B in turn and passes the letter of the field
  // that lost focus.
  for (char component : {'R', 'G', 'B'}) {
    if (name == QStringLiteral("deng_edit_%1").arg(QLatin1Char(component))) {
      LightChanged(page->LightEditor().Editor().OnColourField(device->LightState(), component));
      return true;
    }
  }
  // Leaving the delay field saves the macro with the new delay.
  if (Is(name, "macro_delay")) {
    (void)page->MacroEditor().SaveMacro(window_.Messages());
    return true;
  }
  if (Is(name, "bullet_x_eidt") || Is(name, "bullet_y_eidt") || Is(name, "bullet_delay_eidt")) {
    // A non-zero result from SaveShot is reported with message_recoil_not_written.
    if (page->RecoilEditor().SaveShot() != 0) window_.Messages().Show("message_recoil_not_written");
    return true;
  }
  return false;
}

bool EditorCommands::OnSetFocus(const QString& name) {
  if (!Is(name, "keyset_keyboard_text_edit")) return false;
  // Keys pressed now are captured for the selected button, even those the
  // desktop would take for itself.
  (void)window_.Hook().Install(0, kModeKeyCapture, &window_, true, true);
  return true;
}

bool EditorCommands::OnColourChanged(const QString& name) {
  CBrenvikUSBDevice* device = window_.SelectedDevice();
  DevicePage* page = window_.SelectedPage();
  // Only deng_Color_Pallet is handled. The palette is found by name in the page's control tree so
  // its colour can be read.
  if (device == nullptr || page == nullptr || !Is(name, "deng_Color_Pallet")) return false;
  auto* palette = qobject_cast<ColourPalette*>(page->View().Controls().Find(name));
  // A palette that cannot be found still claims the notification.
  if (palette == nullptr) return true;
  LightChanged(page->LightEditor().Editor().OnPaletteColour(device->LightState(), palette->Colour()));
  return true;
}

// Editors return nothing when no update is needed; the device receives only an actual value.
void EditorCommands::LightChanged(const std::optional<LightInfo>& light) {
  CBrenvikUSBDevice* device = window_.SelectedDevice();
  if (device != nullptr && light) device->OnLightChanged(*light);
}

// ---------------------------------------------------------------- macro editor

bool EditorCommands::OnItemActivate(const Notification& note) {
  // Activating the list and its menu event both open the step menu.
  if (!Is(note.name, "macro_action_list") && !Is(note.name, "macro_action")) return false;
  DevicePage* page = window_.SelectedPage();
  // No menu opens during a recording or for an empty step list; the event is still claimed.
  if (page == nullptr || page->MacroEditor().Recording() || page->MacroEditor().Steps().Count() == 0) return true;
  // The activated row becomes the selected step before the menu opens, so the menu's commands act
  // on that row.
  if (auto* list = qobject_cast<QListWidget*>(note.sender.data())) page->MacroEditor().SelectStep(list->currentRow());
  // The menu is rebuilt from the skin's XML on each activation; if it cannot be loaded, nothing is
  // shown.
  QMenu* menu = LoadSkinMenu(SkinFile(QString::fromLatin1(kMacroMenu)), &window_);
  if (menu == nullptr) return true;
  // Deleted when it closes, so repeated popups do not leave menus behind.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // An action's object name is the command name that MenuCommand matches.
  QObject::connect(menu, &QMenu::triggered, &window_, [this](QAction* action) { MenuCommand(action->objectName()); });
  menu->popup(QCursor::pos());
  return true;
}

bool EditorCommands::MenuCommand(const QString& name) {
  DevicePage* page = window_.SelectedPage();
  if (page == nullptr || window_.SelectedDevice() == nullptr) return false;
  MacroEditorView& macro = page->MacroEditor();
  // One mouse button's commands: the prefix followed by down, up or click inserts the press, the
  // release, or both.
  struct Insert {
    const char* prefix;
    uint32_t down;
    uint32_t up;
    int parameter;
  };
  // Forward and back share the extra-button messages and differ only in the parameter, 0 or 1.
  static constexpr Insert kInserts[] = {
      {"left_", input_message::kLeftDown, input_message::kLeftUp, 0},
      {"right_", input_message::kRightDown, input_message::kRightUp, 0},
      {"middle_", input_message::kMiddleDown, input_message::kMiddleUp, 0},
      {"forward_", input_message::kExtraDown, input_message::kExtraUp, 0},
      {"back_", input_message::kExtraDown, input_message::kExtraUp, 1},
  };
  for (const Insert& insert : kInserts) {
    const QString prefix = QString::fromLatin1(insert.prefix);
    if (!name.startsWith(prefix)) continue;
    const QString what = name.mid(prefix.size());
    bool changed = false;
    // For back_click this inserts kExtraDown with parameter 1, and the next test inserts kExtraUp
    // with parameter 1.
    if (what == QLatin1String("down") || what == QLatin1String("click")) {
      changed |= macro.InsertMouseAction(insert.down, insert.parameter);
    }
    if (what == QLatin1String("up") || what == QLatin1String("click")) {
      changed |= macro.InsertMouseAction(insert.up, insert.parameter);
    }
    // Saved only when at least one insert changed the steps; the command is claimed either way.
    if (changed) (void)macro.SaveMacro(window_.Messages());
    return true;
  }
  struct Recording {
    const char* name;
    int mode;
    int timing;
  };
  // previous entries record before the selected step and later entries after it; record_time
  // entries defer their timing to the fixed-delay option.
  static constexpr Recording kRecordings[] = {
      {"redio_previous_record_time", kModeBefore, kTimingAsChosen},
      {"redio_previous_constant_time", kModeBefore, static_cast<int>(RecordTiming::kConstantDelay)},
      {"redio_previous_ignore_time", kModeBefore, static_cast<int>(RecordTiming::kIgnoreDelays)},
      {"redio_later_record_time", kModeAfter, kTimingAsChosen},
      {"redio_later_constant_time", kModeAfter, static_cast<int>(RecordTiming::kConstantDelay)},
      {"redio_later_ignore_time", kModeAfter, static_cast<int>(RecordTiming::kIgnoreDelays)},
      {"macro_action_edit", kModeReplace, static_cast<int>(RecordTiming::kIgnoreDelays)},
  };
  for (const Recording& recording : kRecordings) {
    if (Is(name, recording.name)) return StartRecording(recording.mode, recording.timing), true;
  }
  return false;
}

void EditorCommands::StartRecording(int mode, int timing) {
  DevicePage* page = window_.SelectedPage();
  // Ignored without a page or while recording, so a second start does not install the hook again.
  if (page == nullptr || page->MacroEditor().Recording()) return;
  MacroEditorView& macro = page->MacroEditor();
  // A negative selection means no macro is chosen, and the user is asked to pick one first.
  if (macro.SelectedMacro() < 0) {
    window_.Messages().Show(macro_message::kChooseFirst);
    return;
  }
  // A recording adds to the steps the macro has, never to an empty list
  // that would then be saved over them.
  if (!macro.StepsShown()) macro.SelectMacro();
  // For example, with the fixed-delay option set, kTimingAsChosen becomes kConstantDelay;
  // otherwise it becomes kRecordDelays.
  if (timing == kTimingAsChosen) {
    timing = static_cast<int>(macro.FixedDelayChosen() ? RecordTiming::kConstantDelay : RecordTiming::kRecordDelays);
  }
  // Runs in order: the recorder, then the hook in the requested placement mode, then the grab
  // note, then SetPageEnabled(true, false), which StopRecording reverses with (true, true).
  macro.StartRecording(static_cast<RecordTiming>(timing), window_.Messages());
  (void)window_.Hook().Install(0, mode, &window_, true, true);
  // The note is shown when the window's input grab is not desktop-wide.
  macro.ShowGrabNote(!window_.Grab().DesktopWide());
  window_.SetPageEnabled(true, false);
}

void EditorCommands::StopRecording() {
  DevicePage* page = window_.SelectedPage();
  (void)window_.Hook().Uninstall();
  if (page == nullptr || !page->MacroEditor().Recording()) return;
  // The recorded steps are saved, and the page is set back with SetPageEnabled(true, true).
  page->MacroEditor().StopRecording();
  (void)page->MacroEditor().SaveMacro(window_.Messages());
  window_.SetPageEnabled(true, true);
}

// Called after an add, rename or import succeeds, so the device's page is refreshed with the
// changed macro list.
void EditorCommands::AfterMacroListChange() {
  CBrenvikUSBDevice* device = window_.SelectedDevice();
  if (device != nullptr) device->RefreshPage();
}

bool EditorCommands::OnMacroClick(const QString& name) {
  DevicePage* page = window_.SelectedPage();
  CBrenvikUSBDevice* device = window_.SelectedDevice();
  // page and device are used unchecked here; OnClick returns before calling this handler when
  // either is null.
  MacroEditorView& macro = page->MacroEditor();
  MessageSink& messages = window_.Messages();
  if (Is(name, "macro_btn_starredio")) return StartRecording(kModeAppend, kTimingAsChosen), true;
  if (Is(name, "macro_btn_stopredio")) return StopRecording(), true;
  if (Is(name, "macro_btn_name_add")) {
    const MacroResult added = macro.AddMacro(messages);
    // The list is full: say so, on every device.
    if (added.status == MacroStatus::kListFull) messages.Show(macro_message::kListFull);
    if (added.status == MacroStatus::kDone) AfterMacroListChange();
    return true;
  }
  if (Is(name, "macro_btn_name_edit")) {
    const MacroResult renamed = macro.RenameMacro();
    // A bad name is reported only when the view supplied a message for it.
    if (renamed.status == MacroStatus::kBadName && !renamed.message.empty()) messages.Show(renamed.message);
    if (renamed.status == MacroStatus::kDone) AfterMacroListChange();
    return true;
  }
  if (Is(name, "macro_btn_name_sub")) {
    // Key edits not yet in the profile file are renumbered with the rest.
    device->SaveProfile();
    // The device's profiles and keys go to the view for the deletion; on any result other than
    // done, nothing is reloaded or written.
    const MacroResult deleted = macro.DeleteMacro(MacroDeletionProfiles(*device), device->Keys(), messages);
    if (deleted.status != MacroStatus::kDone) return true;
    // The profile saved just before is read back with the renumbered macros, and the page is
    // refreshed.
    device->LoadProfile();
    device->RefreshPage();
    // The chosen key's macro moved up, or the key took its default back.
    if (const int key = device->SelectedKey; key >= 0 && static_cast<size_t>(key) < device->Keys().size()) {
      page->KeyEditor().SetKey(device->Keys()[static_cast<size_t>(key)]);
    }
    // The changed macros and keys are then written to the device.
    window_.StartDeviceWrite();
    return true;
  }
  if (Is(name, "macro_btn_save")) {
    (void)macro.SaveMacro(messages);
    window_.StartDeviceWrite();
    return true;
  }
  // Cancel selects the macro again, showing its stored steps in place of the edited ones.
  if (Is(name, "macro_btn_cancel")) return macro.SelectMacro(), true;
  if (Is(name, "macro_btn_export")) {
    // An empty path means the dialog was cancelled; only a failed export is reported.
    const QString path = ChooseFileToSave(&window_, QStringLiteral("Macro Files(*.mac)"));
    if (!path.isEmpty() && macro.ExportMacro(path.toStdString()).status != MacroStatus::kDone) {
      messages.Show("message_file_not_written");
    }
    return true;
  }
  if (Is(name, "macro_btn_import")) {
    const QString path = ChooseFileToOpen(&window_, QStringLiteral("Macro Files(*.mac)"));
    if (path.isEmpty()) return true;
    const MacroResult imported = macro.ImportMacro(path.toStdString(), messages);
    switch (imported.status) {
      case MacroStatus::kDone:
        AfterMacroListChange();
        break;
      case MacroStatus::kListFull:
        messages.Show(macro_message::kListFull);
        break;
      case MacroStatus::kBadName:
        // A bad name falls back to the generic message when the view gave none; every other
        // failure uses the generic message too.
        messages.Show(imported.message.empty() ? std::string_view("message_macro_not_imported") : imported.message);
        break;
      default:
        messages.Show("message_macro_not_imported");
        break;
    }
    return true;
  }
  using RowCommand = bool (MacroEditorView::*)();
  struct Row {
    const char* name;
    RowCommand command;
  };
  // Step commands called through member-function pointers; each returns whether the steps changed,
  // which decides whether to save.
  static constexpr Row kRows[] = {
      {"macro_btn_up", &MacroEditorView::MoveUp},           {"macro_btn_down", &MacroEditorView::MoveDown},
      {"macro_btn_uptop", &MacroEditorView::MoveToTop},     {"macro_btn_downbottom", &MacroEditorView::MoveToBottom},
      {"macro_btn_delete", &MacroEditorView::DeleteStep},   {"macro_btn_deleteall", &MacroEditorView::DeleteAllSteps},
  };
  for (const Row& row : kRows) {
    if (!Is(name, row.name)) continue;
    if ((macro.*row.command)()) (void)macro.SaveMacro(messages);
    // Both delete commands also start a device write, whether or not the steps changed; the moves
    // only save.
    if (Is(name, "macro_btn_delete") || Is(name, "macro_btn_deleteall")) window_.StartDeviceWrite();
    return true;
  }
  constexpr const char* kMoves[] = {"macro_inset_moveleftkey_btn", "macro_inset_moverightkey_btn",
                                    "macro_inset_moveupkey_btn", "macro_inset_movedownkey_btn"};
  // The index, 0 to 3 in the order left, right, up, down, is passed as the move action's
  // parameter.
  for (int direction = 0; direction < 4; ++direction) {
    if (!Is(name, kMoves[direction])) continue;
    if (macro.InsertMouseAction(input_message::kMouseMove, direction)) (void)macro.SaveMacro(messages);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- recoil editor

bool EditorCommands::OnRecoilClick(const QString& name) {
  DevicePage* page = window_.SelectedPage();
  // Claims nothing when the page has no recoil editor.
  RecoilEditorView& recoil = page->RecoilEditor();
  if (!recoil.Present()) return false;
  // Previous and next only change which shot is shown.
  if (Is(name, "bullet_selected_prev")) return recoil.PreviousShot(), true;
  if (Is(name, "bullet_selected_next")) return recoil.NextShot(), true;
  if (Is(name, "shootdate_reset_btn")) {
    if (recoil.ResetPattern() != 0) window_.Messages().Show("message_recoil_not_written");
    return true;
  }
  if (Is(name, "shootdate_save_btn")) {
    // Writing needs a selected mouse, and the transfer indicator is shown around the write call.
    CBrenvikMouseDevice* mouse = window_.SelectedMouse();
    if (mouse == nullptr) return true;
    window_.ShowTransfer(true);
    const int sent = mouse->WriteRecoilPatterns();
    window_.ShowTransfer(false);
    // Any result other than 1 is reported with message_text_7.
    if (sent != 1) window_.Messages().Show("message_text_7");
    return true;
  }
  if (Is(name, "shootdate_import_btn")) {
    const QString path = ChooseFileToOpen(&window_, QStringLiteral("Shoot Files(*.shoot)"));
    // An empty path means the dialog was cancelled; only a failed import or export is reported.
    if (!path.isEmpty() && recoil.ImportPattern(path.toStdString()) != PatternFileStatus::kOk) {
      window_.Messages().Show("message_recoil_not_imported");
    }
    return true;
  }
  if (Is(name, "shootdate_export_btn")) {
    const QString path = ChooseFileToSave(&window_, QStringLiteral("Shoot Files(*.shoot)"));
    if (!path.isEmpty() && recoil.ExportPattern(path.toStdString()) != PatternFileStatus::kOk) {
      window_.Messages().Show("message_file_not_written");
    }
    return true;
  }
  return false;
}

}  // namespace tr40::ui
