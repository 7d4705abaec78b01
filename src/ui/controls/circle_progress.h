#pragma once

#include <QProgressBar>

namespace tr40::ui {

// A progress bar drawn as a ring; with no range (0..0) it turns by itself.
class CircleProgress : public QProgressBar {
  Q_OBJECT
 public:
  explicit CircleProgress(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int spinTimer_ = 0;
  int angle_ = 0;
};

}  // namespace tr40::ui
