#include "ViewTestSupport.h"

#include "model/ActionStatus.h"
#include "model/ArchiveReport.h"
#include "model/ProcessingProgress.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <vector>

namespace collatix::test {

QString ViewTestSupport::fixturesDir() const {
    return QStringLiteral(COLLATIX_FIXTURES_DIR);
}

bool ViewTestSupport::dropOn(QQuickItem* item, const QVariantList& urls, const QString& text) {
    if (!item || !item->window())
        return false;
    QQuickWindow* window = item->window();
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> list;
    for (const QVariant& url : urls)
        list << (url.canConvert<QUrl>() ? url.toUrl() : QUrl(url.toString()));
    if (!list.isEmpty())
        mime->setUrls(list);
    if (!text.isEmpty())
        mime->setText(text);
    const QPointF point = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    QDragEnterEvent enter(point.toPoint(), actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(point.toPoint(), actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(point, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

QVariant ViewTestSupport::actionStatus(int kind, const QDateTime& date, const QString& text) const {
    switch (ActionStatus::Kind(kind)) {
    case ActionStatus::Kind::success:
        return QVariant::fromValue(ActionStatus::succeeded(date));
    case ActionStatus::Kind::successWithNote:
        return QVariant::fromValue(ActionStatus::succeededWithNote(date, text));
    case ActionStatus::Kind::error:
        return QVariant::fromValue(ActionStatus::failed(text));
    case ActionStatus::Kind::notExecuted:
        break;
    }
    return QVariant::fromValue(ActionStatus::notExecuted());
}

QVariant ViewTestSupport::archiveReport(qint64 originalSize, qint64 archiveSize) const {
    ArchiveReport report;
    report.timestamp = QDateTime::currentDateTime();
    report.originalSize = originalSize;
    report.archiveSize = archiveSize;
    return QVariant::fromValue(report);
}

QVariant ViewTestSupport::processingProgress(qint64 current, qint64 total, const QString& taskName) const {
    return QVariant::fromValue(ProcessingProgress{current, total, taskName});
}

QString ViewTestSupport::temporaryFolder() {
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    folders.push_back(std::make_unique<QTemporaryDir>());
    return folders.back()->path();
}

} // namespace collatix::test
