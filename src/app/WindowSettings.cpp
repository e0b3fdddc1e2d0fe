/*
 * Fills the settings a run reads from the stored defaults and writes them back. Loading goes
 * through the public setters, so change() emits for a value that differs and ignores it while the
 * lock holds. The two descriptions are passed without a key, which leaves saveDescriptions() as
 * the place that stores them.
 */
#include "app/WindowSettings.h"

#include "app/UserDefaults.h"

namespace collatix {

namespace {

// A stored number counts only when it reads as a number greater than 0.
std::optional<double> positiveNumber(const UserDefaults& settings, const QString& key) {
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    // A missing value, text that is no number, 0, negatives and NaN all end here, and load() then
    // leaves the held value as it is.
    if (!ok || !(value > 0))
        return std::nullopt;
    return value;
}

} // namespace

// change() calls the lock function without testing it, so it must not be empty.
WindowSettings::WindowSettings(std::function<bool()> locked, QObject* parent)
    : QObject(parent), m_locked(std::move(locked)) {}

void WindowSettings::load() {
    const UserDefaults settings;
    if (const auto stored = positiveNumber(settings, QStringLiteral("buffer")))
        setBuffer(*stored);
    if (const auto stored = positiveNumber(settings, QStringLiteral("minSegment")))
        setMinSegment(*stored);
    setExportChapterMarkers(settings.value(QStringLiteral("exportChapterMarkers"), false).toBool());
    setExportVideoDescription(settings.value(QStringLiteral("exportVideoDescription"), false).toBool());
    // change() writes nothing when a stored value equals the held one, so the switches are written
    // here explicitly.
    UserDefaults stored;
    stored.setValue(QStringLiteral("exportChapterMarkers"), m_values.exportChapterMarkers);
    stored.setValue(QStringLiteral("exportVideoDescription"), m_values.exportVideoDescription);
    setYoutubeDescription1(settings.value(QStringLiteral("youtubeDescription1")).toString());
    setYoutubeDescription2(settings.value(QStringLiteral("youtubeDescription2")).toString());
}

void WindowSettings::saveDescriptions() {
    UserDefaults settings;
    settings.setValue(QStringLiteral("youtubeDescription1"), m_values.youtubeDescription1);
    settings.setValue(QStringLiteral("youtubeDescription2"), m_values.youtubeDescription2);
}

void WindowSettings::write(const QString& key, const QVariant& value) {
    UserDefaults().setValue(key, value);
}

} // namespace collatix
