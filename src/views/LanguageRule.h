#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace collatix {

// The language rule for QML. `german` is read again whenever the override changes,
// so one process can show both languages.
class LanguageRule : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool german READ german NOTIFY changed)

public:
    using QObject::QObject;
    bool german() const;
    // A language identifier, or null/undefined for the system's own.
    Q_INVOKABLE void setOverride(const QVariant& language);

signals:
    void changed();
};

} // namespace collatix
