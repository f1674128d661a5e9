// A slider with a label that shows its value beside it.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QSlider>

namespace kamre {

// A horizontal slider whose value label follows every change of the value, whoever makes it:
// the user, the program, or a call made with the slider's signals blocked. The label is for
// the caller's layout (where it goes, the layout's widget owns it); it is read by its text.
class ValueSlider : public QSlider {
    Q_OBJECT
public:
    explicit ValueSlider(QWidget* parent = nullptr);
    ~ValueSlider() override;

    QLabel* valueLabel() const { return m_label; }

protected:
    void sliderChange(SliderChange change) override;

private:
    void showValue();

    QPointer<QLabel> m_label;
};

} // namespace kamre
