#pragma once
// The progress bar that multi-frame commands drive: a maximum and a position.
namespace vesk {

class ProgressIndicator {
 public:
  virtual ~ProgressIndicator() = default;
  virtual void setMaximum(int maximum) = 0;
  virtual int maximum() const = 0;
  virtual void setPosition(int position) = 0;
  virtual int position() const = 0;
};

// Keeps the two numbers; used where no bar is shown, and by tests.
class PlainProgress final : public ProgressIndicator {
 public:
  void setMaximum(int maximum) override { maximum_ = maximum; }
  int maximum() const override { return maximum_; }
  void setPosition(int position) override { position_ = position; }
  int position() const override { return position_; }

 private:
  int maximum_ = 100;
  int position_ = 0;
};

}  // namespace vesk
