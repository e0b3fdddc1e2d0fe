/*
 * Checks that a string is a plain web address and hands it to the one handler that all LinkOpener
 * objects share.
 */
#include "app/LinkOpener.h"

namespace collatix {

namespace {

LinkOpener::Handler& handler() {
    static LinkOpener::Handler instance;
    return instance;
}

} // namespace

bool LinkOpener::isWebAddress(const QString& address) {
    // Surrounding spaces disqualify an address instead of being trimmed away.
    if (address.isEmpty() || address != address.trimmed())
        return false;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void LinkOpener::setHandler(Handler opener) {
    handler() = std::move(opener);
}

bool LinkOpener::open(const QString& address) const {
    // The handler is tested first because calling an empty std::function throws.
    if (!isWebAddress(address) || !handler())
        return false;
    return handler()(QUrl(address, QUrl::StrictMode));
}

} // namespace collatix
