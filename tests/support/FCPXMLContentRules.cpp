/*
 * Checks which children clip elements have, and in what order, by turning DTD content models into
 * regular expressions. For the version asked for, entities supplies the texts behind the %name;
 * references, pattern expands and translates a model, and violations joins each element's child
 * names into one string and matches it against the pattern of that element. Elements without an
 * entry in kModels pass unchecked.
 */
#include "FCPXMLContentRules.h"

#include "model/FCPXMLIO.h"
#include "model/XmlWalk.h"

#include <QRegularExpression>
#include <map>

namespace collatix::test {

namespace {

// Copied from the DTDs. The element models read the same in the three versions; the
// entities they use grew (object tracking and cinematic mode in 1.10, colour conform
// and live drawings in 1.11).
const std::map<QString, QString> kModels{
    {"asset-clip", "(note?, %timing-params;, %intrinsic-params;, (%anchor_item;)*, (%marker_item;)*, "
                   "audio-channel-source*, (%video_filter_item;)*, filter-audio*, metadata?)"},
    {"clip", "(note?, %timing-params;, %intrinsic-params;, (spine | (%clip_item;) | caption)*, "
             "(%marker_item;)*, audio-channel-source*, (%video_filter_item;)*, filter-audio*, metadata?)"},
    {"mc-clip", "(note?, %timing-params;, %intrinsic-params-audio;, mc-source*, (%anchor_item;)*, "
                "(%marker_item;)*, filter-audio*, metadata?)"},
    {"mc-source", "(audio-role-source*, %intrinsic-params-video;, (%video_filter_item;)*)"},
    {"ref-clip", "(note?, %timing-params;, %intrinsic-params;, (%anchor_item;)*, (%marker_item;)*, "
                 "audio-role-source*, (%video_filter_item;)*, filter-audio*, metadata?)"},
    {"sync-clip", "(note?, %timing-params;, %intrinsic-params;, (spine | (%clip_item;) | caption)*, "
                  "(%marker_item;)*, sync-source*, (%video_filter_item;)*, filter-audio*, metadata?)"},
    {"video", "(param*, note?, %timing-params;, %intrinsic-params-video;, (%anchor_item;)*, "
              "(%marker_item;)*, (%video_filter_item;)*, reserved?)"},
    {"timeMap", "(timept)*"},
};

// Values may refer to other entities, as intrinsic-params does to its video and audio parts;
// pattern resolves them. An unknown version gives an empty map, which violations takes as its sign
// to stop.
std::map<QString, QString> entities(const QString& version) {
    std::map<QString, QString> e{
        {"intrinsic-params-audio", "(adjust-volume?, adjust-panner?)"},
        {"intrinsic-params", "(%intrinsic-params-video;, %intrinsic-params-audio;)"},
        {"timing-params", "(conform-rate?, timeMap?)"},
        {"marker_item", "(marker | chapter-marker | rating | keyword | analysis-marker)"},
        {"video_filter_item", "(filter-video | filter-video-mask)"},
        {"anchor_item",
         "audio | video | clip | title | caption | mc-clip | ref-clip | sync-clip | asset-clip | "
         "audition | spine"},
        {"clip_item",
         "audio | video | clip | title | mc-clip | ref-clip | sync-clip | asset-clip | audition | "
         "gap"},
    };
    // The part shared by all three versions. It has no brackets of its own, so that the later
    // versions can add items before and after it within one group.
    const QString video = "adjust-crop?, adjust-corners?, adjust-conform?, adjust-transform?, adjust-blend?, "
                          "adjust-stabilization?, adjust-rollingShutter?, adjust-360-transform?, "
                          "adjust-reorient?, adjust-orientation?";
    if (version == "1.9") {
        e["intrinsic-params-video"] = "(" + video + ")";
    } else if (version == "1.10") {
        e["intrinsic-params-video"] = "(object-tracker?, " + video + ", adjust-cinematic?)";
    } else if (version == "1.11") {
        e["intrinsic-params-video"] =
            "(object-tracker?, " + video + ", adjust-cinematic?, adjust-colorConform?)";
        // Appending works because these two lists are stored without brackets; the models put the
        // brackets around the reference, which keeps the added choice inside the group.
        e["anchor_item"] += " | live-drawing";
        e["clip_item"] += " | live-drawing";
    } else {
        return {};
    }
    return e;
}

// A content model as a pattern over the children's names, each followed by a blank.
QRegularExpression pattern(QString model, const std::map<QString, QString>& entities) {
    static const QRegularExpression reference(QStringLiteral("%([A-Za-z0-9_-]+);"));
    // The search starts again from the front after each replacement, since the inserted text can
    // hold references itself: %intrinsic-params; brings in two more. It ends because no entity
    // leads back to itself. A name missing from the table makes at() throw.
    for (QRegularExpressionMatch m = reference.match(model); m.hasMatch(); m = reference.match(model))
        model.replace(m.capturedStart(), m.capturedLength(), entities.at(m.captured(1)));
    QString regex = QStringLiteral("^");
    for (qsizetype i = 0; i < model.size();) {
        const QChar c = model[i];
        if (c.isLetterOrNumber()) {
            qsizetype end = i;
            while (end < model.size() &&
                   (model[end].isLetterOrNumber() || model[end] == u'-' || model[end] == u'_'))
                ++end;
            // The group lets a following ?, * or + apply to the whole name, and the blank keeps a
            // name from matching the start of a longer one. "(timept)*" becomes "^(?:(?:timept
            // ))*$", which accepts no children or "timept timept " but not "timept param ".
            regex += "(?:" + model.mid(i, end - i) + " )";
            i = end;
            continue;
        }
        if (c == u'(')
            regex += "(?:";
        else if (c == u')' || c == u'|' || c == u'?' || c == u'*' || c == u'+')
            regex += c;
        ++i; // "," and blanks only separate
    }
    return QRegularExpression(regex + "$");
}

} // namespace

// A root without a version attribute yields an empty version, and so the single line saying that
// there are no rules.
QStringList FCPXMLContentRules::violations(const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    return violations(root, QString::fromUtf8(root.attribute("version").value()));
}

QStringList FCPXMLContentRules::violations(const pugi::xml_node& root, const QString& version) {
    const std::map<QString, QString> entityTable = entities(version);
    // Has to come before the patterns are built, as looking up an entity in an empty table would
    // throw.
    if (entityTable.empty())
        return {QStringLiteral("no content rules for FCPXML %1").arg(version)};
    std::map<QString, QRegularExpression> patterns;
    for (const auto& [name, model] : kModels)
        patterns.emplace(name, pattern(model, entityTable));

    QStringList lines;
    // Findings go into lines; the return value is true whether or not the element breaks its
    // model.
    const auto check = [&](pugi::xml_node element) {
        const auto found = patterns.find(QString::fromUtf8(element.name()));
        if (found == patterns.end())
            return true;
        QString children;
        bool text = false;
        // Only direct children count. Comments and blank text, such as indentation, are passed
        // over.
        for (const pugi::xml_node child : element.children()) {
            if (child.type() == pugi::node_element)
                children += QString::fromUtf8(child.name()) + u' ';
            else if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
                     !QString::fromUtf8(child.value()).trimmed().isEmpty())
                text = true;
        }
        // None of the models allows text, so any that is not blank is a violation even when the
        // child elements fit. The four values go into one arg call, so a "%1" within a clip's name
        // is not taken for a place to fill.
        if (text || !found->second.match(children).hasMatch())
            lines << QStringLiteral("%1 '%2': %3%4")
                         .arg(found->first, QString::fromUtf8(element.attribute("name").value()),
                              children.trimmed(), text ? QStringLiteral(" (text)") : QString());
        return true;
    };
    // The root gets a call of its own, so that a clip element handed in directly is judged as
    // well.
    check(root);
    XmlWalk::elements(root, check);
    return lines;
}

} // namespace collatix::test
