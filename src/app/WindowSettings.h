#pragma once

#include "app/WorkflowRun.h"

#include <QObject>
#include <QString>
#include <QVariant>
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

    // The field a change was made to.
    enum Field { buffer, minSegment, youtubeDescription1, youtubeDescription2, exportChapterMarkers, exportVideoDescription };
    Q_ENUM(Field)

    void setBuffer(double seconds) { change(buffer, &WorkflowRun::Settings::buffer, seconds, "buffer"); }
    void setMinSegment(double seconds) { change(minSegment, &WorkflowRun::Settings::minSegment, seconds, "minSegment"); }
    void setYoutubeDescription1(const QString& text) {
        change(youtubeDescription1, &WorkflowRun::Settings::youtubeDescription1, text);
    }
    void setYoutubeDescription2(const QString& text) {
        change(youtubeDescription2, &WorkflowRun::Settings::youtubeDescription2, text);
    }
    void setExportChapterMarkers(bool on) {
        change(exportChapterMarkers, &WorkflowRun::Settings::exportChapterMarkers, on, "exportChapterMarkers");
    }
    void setExportVideoDescription(bool on) {
        change(exportVideoDescription, &WorkflowRun::Settings::exportVideoDescription, on, "exportVideoDescription");
    }

signals:
    void changed(collatix::WindowSettings::Field field);

private:
    // Sets the field, emits, and writes the value under key when there is one.
    template <typename T>
    void change(Field field, T WorkflowRun::Settings::*member, const T& value, const char* key = nullptr) {
        if (m_locked() || m_values.*member == value)
            return;
        m_values.*member = value;
        emit changed(field);
        if (key)
            write(QString::fromLatin1(key), QVariant::fromValue(value));
    }
    static void write(const QString& key, const QVariant& value);

    std::function<bool()> m_locked;
    WorkflowRun::Settings m_values;
};

} // namespace collatix
