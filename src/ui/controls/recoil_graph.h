#pragma once

#include <QWidget>
#include <vector>

#include "core/editors/recoil_pattern.h"

namespace tr40::ui {

// The path a recoil pattern moves the pointer along: one dot per shot, from
// the first shot at the top, each shot's move added to the one before; the
// selected shot is ringed.
class RecoilGraph : public QWidget {
  Q_OBJECT
 public:
  explicit RecoilGraph(QWidget* parent = nullptr);

  void SetShots(std::vector<RecoilShot> shots);
  void SetSelected(int shot);
  const std::vector<RecoilShot>& Shots() const { return shots_; }

  QSize sizeHint() const override { return {168, 196}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<RecoilShot> shots_;
  int selected_ = -1;
};

}  // namespace tr40::ui
