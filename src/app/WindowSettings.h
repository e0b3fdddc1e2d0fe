#pragma once

#include "app/WorkflowRun.h"

#include <QObject>
#include <QString>
#include <functional>

namespace collatix {

// The settings sheet's values a run reads, kept in the settings file. Each setter
// emits its signal, and writes its setting, only when the value changes (a two-way
// binding writes back the value it has just read), and refuses while `locked` says a
// run reads the values.
class WindowSettings : public QObject {
    Q_OBJECT
public:
    WindowSettings(std::function<bool()> locked, QObject* parent);

    const WorkflowRun::Settings& values() const { return m_values; }
    // The stored values; the switches are written back also when they keep their defaults.
    void load();
    // The descriptions are written only here, not at each key press.
    void saveDescriptions();

    void setBuffer(double seconds);
    void setMinSegment(double seconds);
    void setYoutubeDescription1(const QString& text);
    void setYoutubeDescription2(const QString& text);
    void setExportChapterMarkers(bool on);
    void setExportVideoDescription(bool on);

signals:
    void bufferChanged();
    void minSegmentChanged();
    void youtubeDescription1Changed();
    void youtubeDescription2Changed();
    void exportChapterMarkersChanged();
    void exportVideoDescriptionChanged();

private:
    // Sets the field and emits; false when refused or unchanged.
    template <typename T> bool change(T WorkflowRun::Settings::*field, const T& value, void (WindowSettings::*changed)());

    std::function<bool()> m_locked;
    WorkflowRun::Settings m_values;
};

} // namespace collatix
