#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace collatix {

// TrimValueText for QML (known there by that name): the trim sliders' value text.
class TrimValueTextAdapter : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TrimValueText)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString secondsText(double seconds) const;
};

} // namespace collatix
