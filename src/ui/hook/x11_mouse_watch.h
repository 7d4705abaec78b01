#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "core/hook/input_records.h"

class QSocketNotifier;

namespace tr40::ui {

// Mouse buttons and the wheel anywhere on an X11 desktop, without taking
// them from anyone: XInput 2 raw events on a connection of our own, read on
// the UI thread when its socket has data. Unavailable (Available() false)
// when the display is not X11, has no XInput 2, or the program was built
// without it.
class X11MouseWatch : public QObject {
  Q_OBJECT
 public:
  using Report = std::function<void(uint32_t message, const MouseEventRecord& record, uint32_t timeMs)>;

  explicit X11MouseWatch(Report report, QObject* parent = nullptr);
  ~X11MouseWatch() override;

  bool Available() const { return display_ != nullptr; }
  void SetActive(bool active);

 private:
  void ReadEvents();

  Report report_;
  void* display_ = nullptr;  // Display*
  int opcode_ = 0;
  bool active_ = false;
  QSocketNotifier* notifier_ = nullptr;
};

// The message and mouse data of an X button: 1 left, 2 middle, 3 right, 4
// and 5 the wheel, 8 back, 9 forward. False for other buttons and for a
// wheel release.
bool MouseMessageOfXButton(int button, bool press, uint32_t* message, uint32_t* mouseData);

}  // namespace tr40::ui
