// ThumbWheel: a ribbed wheel seen edge-on that holds a whole number between a minimum and a
// maximum; turned by dragging its face with the left button or stepped by its arrow buttons.
#pragma once

#include "widgets/PropertyStore.h"

#include <QWidget>
#include <cstdint>
#include <string_view>

class QScrollBar;

namespace kamre {

class ThumbWheelFace;

class ThumbWheel : public QWidget {
    Q_OBJECT
    // Min and Max live in the inner scroll bar and are 16-bit: writes saturate to
    // -32768..32767, and the scroll bar keeps Min <= Max (writing one past the other moves both).
    Q_PROPERTY(int Min READ Min WRITE setMin)
    Q_PROPERTY(int Max READ Max WRITE setMax)
    Q_PROPERTY(int Value READ Value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int TrackDistance READ TrackDistance WRITE setTrackDistance)
    Q_PROPERTY(int TrackWidth READ TrackWidth WRITE setTrackWidth)
    Q_PROPERTY(int SlideStep READ SlideStep WRITE setSlideStep)

public:
    // Keys of the design-time settings and the values a missing key stands for.
    static constexpr std::string_view keyMin = "Min";
    static constexpr std::string_view keyMax = "Max";
    static constexpr std::string_view keyValue = "Value";
    static constexpr std::string_view keyTrackDistance = "TrackDistance";
    static constexpr std::string_view keyTrackWidth = "TrackWidth";
    static constexpr std::string_view keySlideStep = "SlideStep";
    static constexpr std::int32_t defaultMin = 0;
    static constexpr std::int32_t defaultMax = 100;
    static constexpr std::int32_t defaultValue = 50;
    static constexpr std::int32_t defaultTrackDistance = 4;
    static constexpr std::int32_t defaultTrackWidth = 8;
    static constexpr std::int32_t defaultSlideStep = 1;

    // A new wheel with the default settings (as if read from an empty store).
    explicit ThumbWheel(QWidget* parent = nullptr);
    // A wheel created from its stored design-time settings.
    explicit ThumbWheel(const PropertyStore& stored, QWidget* parent = nullptr);
    ~ThumbWheel() override;

    int Min() const;
    void setMin(int minimum);
    int Max() const;
    void setMax(int maximum);
    int Value() const { return m_Value; }
    int TrackDistance() const { return m_TrackDistance; }
    void setTrackDistance(int trackDistance); // negative becomes 0, then the layout is redone
    int TrackWidth() const { return m_TrackWidth; }
    void setTrackWidth(int trackWidth); // below 4 becomes 4, then the layout is redone
    int SlideStep() const { return m_SlideStep; }
    void setSlideStep(int slideStep);

    // Loads the design-time settings: sets Min, Max and the four fields directly, without the
    // write rules: no limits, and the scroll position is not set to Value (it only moves as far
    // as the new range forces it, without running the change handling). Raises neither Change
    // nor Slide; the rib count is brought up to date for the present size.
    void readProperties(const PropertyStore& store);
    // Saves the design-time settings, each only where it differs from its default.
    void writeProperties(PropertyStore& store) const;

    // Offset of the rib pattern in pixels, the ribs drawn beyond the first, and whether a
    // press on the face is being held.
    std::int32_t wheelPhase() const { return m_wheelPhase; }
    std::int32_t ribCount() const { return m_ribCount; }
    bool dragging() const { return m_dragging; }
    // The Value a left-button move to face x would give now, from the previous drag position.
    int valueAt(qreal x) const;

    QScrollBar* scroller() const { return m_Scroller; }
    QWidget* slider() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Stores Value, then moves the inner scroll position to it. A value outside Min..Max is
    // first limited to that range, so the two agree after every write. A write never turns
    // the face.
    void setValue(int value);

signals:
    // The value was committed: an arrow click, the release of a drag that moved the value, or
    // a program's write that moved the scroll position.
    void Change();
    // The value changed during a drag.
    void Slide();
    // Property notification: Value changed, for whatever reason (emitted just before the Slide
    // or Change that goes with it, and alone for a write that leaves the scroll position).
    void valueChanged(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Left or Down steps as the left arrow does, Right or Up as the right arrow.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ThumbWheelFace;

    void create();
    void storeValue(std::int32_t value);
    std::int32_t period() const;
    void layoutWheel();
    void turnPhase(std::int64_t d);
    void Scroller_Change(int position);
    void Slider_MouseDown(QPointF pos);
    void Slider_MouseMove(QPointF pos, Qt::MouseButtons buttons);
    void Slider_MouseUp();
    void Slider_Paint(QPainter& painter) const;

    QScrollBar* m_Scroller = nullptr;
    ThumbWheelFace* m_Slider = nullptr;
    std::int32_t m_Value = 0;
    std::int32_t m_TrackDistance = defaultTrackDistance;
    std::int32_t m_TrackWidth = defaultTrackWidth;
    std::int32_t m_SlideStep = defaultSlideStep;
    std::int32_t m_wheelPhase = 0;
    std::int32_t m_ribCount = 0;
    std::int32_t m_lastX = 0;
    bool m_dragging = false;
};

} // namespace kamre
