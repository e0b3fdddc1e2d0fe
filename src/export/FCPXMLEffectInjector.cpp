/*
 * Declares the mapped effects among a document's resources and places filters referring to them in
 * the matching clips. inject() makes its checks first, then settles the effect ids, collects the
 * project spines and walks them once for each mapped role; the ids must be settled before the
 * walks because every filter's ref holds one. During a walk, visitElement resolves an element's
 * role, filterTargets picks the elements to extend and insertFilter finds the position among their
 * children. Diagnostic lines gather in a buffer that belongs to one walk.
 */
#include "export/FCPXMLEffectInjector.h"

#include "model/AssetMedia.h"

#include "export/RoleCensus.h"
#include "model/XmlWalk.h"
#include "platform/Error.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace collatix {

namespace {

// Diagnostics go to standard output, never into the processing log. Lines are collected
// and written in large pieces.
class Diagnostics {
public:
    // Writes whatever stayed below the size limit. The temporary in inject() is destroyed at the
    // end of its statement, so its line comes out before those of the walks.
    ~Diagnostics() { flush(); }
    std::string& line() { return m_text; }
    void add(const QString& line) {
        m_text += line.toUtf8().toStdString();
        m_text += '\n';
    }
    void endLine() {
        m_text += '\n';
        // Checked only after a complete line, at 65536 bytes.
        if (m_text.size() >= 1 << 16)
            flush();
    }
    void flush() {
        std::fwrite(m_text.data(), 1, m_text.size(), stdout);
        m_text.clear();
    }

private:
    std::string m_text;
};

// A document's text as it reads after the round trip through QString (which replaces
// malformed sequences and drops a leading byte-order mark); plain ASCII stays as it is.
void appendText(std::string& out, const char* text) {
    // One non-ASCII byte sends the whole text through QString, not just the rest: decoding from
    // the middle could treat a later byte-order mark as a leading one.
    const char* end = text;
    while (*end && static_cast<unsigned char>(*end) < 0x80)
        ++end;
    if (!*end)
        out.append(text, size_t(end - text));
    else
        out += QString::fromUtf8(text).toUtf8().toStdString();
}

// The attributes a visit reads, found in one pass (the first of each name, as
// pugixml's attribute() finds it).
struct VisitedAttributes {
    // Null means the attribute is absent, while a present but empty one points to an empty string;
    // visitElement relies on the difference. The pointers borrow the document's text and hold only
    // while these attributes stay unchanged.
    const char* name = nullptr;
    const char* videoRole = nullptr;
    const char* role = nullptr;
    const char* offset = nullptr;
    const char* lane = nullptr;

    explicit VisitedAttributes(const pugi::xml_node& element) {
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* key = attribute.name();
            const char** slot = nullptr;
            switch (key[0]) {
            case 'n':
                slot = std::strcmp(key, "name") == 0 ? &name : nullptr;
                break;
            case 'v':
                slot = std::strcmp(key, "videoRole") == 0 ? &videoRole : nullptr;
                break;
            case 'r':
                slot = std::strcmp(key, "role") == 0 ? &role : nullptr;
                break;
            case 'o':
                slot = std::strcmp(key, "offset") == 0 ? &offset : nullptr;
                break;
            case 'l':
                slot = std::strcmp(key, "lane") == 0 ? &lane : nullptr;
                break;
            default:
                break;
            }
            if (slot && !*slot)
                *slot = attribute.value();
        }
    }
};

// The role, effect and resource id of one walk, as UTF-8.
struct Injection {
    std::string role;
    std::string resourceID;
    std::string effectName;
    bool roleMatchable = true; // a role that no document text converts to never matches

    Injection(const QString& r, const QString& id, const QString& name)
        : role(r.toUtf8().toStdString()), resourceID(id.toUtf8().toStdString()),
          effectName(name.toUtf8().toStdString()) {
        // An unpaired surrogate, for example, does not survive toUtf8, and a leading byte-order
        // mark is dropped on the way back. The altered text could otherwise match a different role
        // in the document.
        roleMatchable = QString::fromUtf8(role.data(), qsizetype(role.size())) == r;
    }
};

// "+7" and "-2" read as numbers; blanks, other characters and values outside 64 bits do not.
std::optional<std::int64_t> signedDecimal(const char* text) {
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    if (!*text)
        return std::nullopt;
    std::uint64_t value = 0;
    // The negative range reaches one further, to 9223372036854775808.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return std::nullopt;
        const unsigned digit = unsigned(*text - '0');
        // Tested before multiplying, so value never passes limit. For a positive number,
        // 922337203685477580 followed by 7 just fits; followed by 8 the right side drops to
        // 922337203685477579 and the text is refused.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // The smallest value is returned directly because its magnitude has no positive std::int64_t
    // to negate.
    if (negative)
        return value == limit ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(value);
    return std::int64_t(value);
}

// One element of a spine's walk: gives it a filter when it is a clip of the role.
std::int64_t visitElement(pugi::xml_node element, const Injection& injection, Diagnostics& diagnostics) {
    const VisitedAttributes attributes(element);
    // RoleCensus::roleSource, from the attributes already found.
    const char* source = nullptr;
    // videoRole wins over role even when empty, and a clip with neither counts as "video". This
    // must agree with RoleCensus::roleSource, or the census would name roles that get no filter
    // here.
    if (element.type() == pugi::node_element && RoleCensus::isClipElement(element.name()))
        source = attributes.videoRole ? attributes.videoRole : attributes.role ? attributes.role : "video";
    // The main role (RoleCensus::mainRole) of the source.
    std::string resolved;
    if (source) {
        appendText(resolved, source);
        // "Titles.Titles-1" becomes "Titles"; a text without a dot stays whole.
        if (const size_t dot = resolved.find('.'); dot != std::string::npos)
            resolved.resize(dot);
    }
    const char* type = *element.name() ? element.name() : "?";
    const char* name = attributes.name ? attributes.name : "?";
    // Elements that are no clips are logged too, with "nil" as their resolved role, whereas a clip
    // that merely defaults to "video" gets no scan line.
    if (attributes.videoRole || attributes.role) {
        std::string& line = diagnostics.line();
        line += "🔍 SCAN forRole=";
        line += injection.role;
        line += " | type=";
        appendText(line, type);
        line += " name='";
        appendText(line, name);
        line += "' videoRole=";
        appendText(line, attributes.videoRole ? attributes.videoRole : "-");
        line += " role=";
        appendText(line, attributes.role ? attributes.role : "-");
        line += " → resolved=";
        line += source ? resolved : std::string("nil");
        diagnostics.endLine();
    }
    // An exact, case-sensitive comparison of UTF-8 bytes. The resolved text holds no dot, so the
    // injected role must be a main role: "A.B" would match nothing.
    if (!source || !injection.roleMatchable || resolved != injection.role)
        return 0;
    const std::vector<pugi::xml_node> targets = FCPXMLEffectInjector::filterTargets(element);
    // A multicam clip without a video source is neither logged as injected nor counted.
    if (targets.empty())
        return 0;
    std::string& line = diagnostics.line();
    line += "💉 INJECT role=";
    line += injection.role;
    line += " | type=";
    appendText(line, type);
    line += " name='";
    appendText(line, name);
    line += "' offset=";
    appendText(line, attributes.offset ? attributes.offset : "-");
    line += " lane=";
    appendText(line, attributes.lane ? attributes.lane : "0");
    line += " → refID=";
    line += injection.resourceID;
    diagnostics.endLine();
    for (const pugi::xml_node& target : targets) {
        pugi::xml_node filter = FCPXMLEffectInjector::insertFilter(target);
        filter.append_attribute("ref").set_value(injection.resourceID.c_str());
        filter.append_attribute("name").set_value(injection.effectName.c_str());
    }
    // Counts the clip, not its filters: two video sources in one mc-clip receive two filters but
    // add 1.
    return 1;
}

} // namespace

FCPXMLEffectInjector::FCPXMLEffectInjector(XmlDocumentRef document, RoleEffectMapping mapping)
    : m_document(std::move(document)), m_mapping(std::move(mapping)) {}

const std::set<std::string>& FCPXMLEffectInjector::laneOnlyContainers() {
    static const std::set<std::string> names{"ref-clip", "mc-clip"};
    return names;
}

// With ids "r2", "r10" and "r7x" the result is 10, as "r7x" is no number. Ids beyond 64 bits are
// passed over as well; they cannot equal a generated id. Starting from 0 keeps negative numbers
// out of the result.
std::int64_t FCPXMLEffectInjector::maxResourceNumber(const pugi::xml_node& resources) {
    std::int64_t largest = 0;
    for (const pugi::xml_node child : resources.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const pugi::xml_attribute id = child.attribute("id");
        if (!id || id.value()[0] != 'r')
            continue;
        if (const auto number = signedDecimal(id.value() + 1); number && *number > largest)
            largest = *number;
    }
    return largest;
}

std::map<QString, QString> FCPXMLEffectInjector::existingEffectIDs(const pugi::xml_node& resources) {
    std::map<QString, QString> ids;
    for (const pugi::xml_node effect : resources.children("effect")) {
        const pugi::xml_attribute uid = effect.attribute("uid");
        const pugi::xml_attribute id = effect.attribute("id");
        // A declaration lacking either attribute cannot be reused, so inject() treats its effect
        // as undeclared.
        if (uid && id)
            ids.insert_or_assign(QString::fromUtf8(uid.value()), QString::fromUtf8(id.value()));
    }
    return ids;
}

void FCPXMLEffectInjector::collectSpines(const pugi::xml_node& element, std::vector<pugi::xml_node>& spines) {
    // Compound clips keep their sequences inside resources; only project timelines count.
    const auto visit = [&spines](const pugi::xml_node& node) {
        const std::string_view name = node.name();
        if (name == "resources")
            return false;
        if (name == "sequence") {
            for (const pugi::xml_node spine : node.children("spine"))
                spines.push_back(spine);
            // Spines nested deeper in the sequence are left out on purpose. injectRecursively
            // reaches them from the primary spine, and listing them too would give their clips a
            // second filter.
            return false;
        }
        return true;
    };
    if (visit(element))
        XmlWalk::elements(element, visit);
}

// Call it once for each spine and role, since every call adds a further filter to the clips that
// match.
std::int64_t FCPXMLEffectInjector::injectRecursively(const pugi::xml_node& element, const QString& role,
                                                     const QString& resourceID, const QString& effectName) {
    const Injection injection(role, resourceID, effectName);
    Diagnostics diagnostics;
    std::int64_t count = visitElement(element, injection, diagnostics);
    // The walk reads an element's children after visiting it, so a filter just placed
    // is among them; it never matches.
    XmlWalk::elements(element, [&](pugi::xml_node node) {
        // Only the direct parent is tested. A connected clip with lane="1" under a ref-clip is
        // searched, but a child without a lane is skipped together with everything below it.
        if (laneOnlyContainers().count(node.parent().name()) && !node.attribute("lane"))
            return false;
        count += visitElement(node, injection, diagnostics);
        return true;
    });
    return count;
}

std::vector<pugi::xml_node> FCPXMLEffectInjector::filterTargets(const pugi::xml_node& clip) {
    if (std::string_view(clip.name()) != "mc-clip")
        return {clip};
    // A multicam clip takes no video filter of its own: the editor's format places it in
    // the sources that carry the clip's video.
    std::vector<pugi::xml_node> sources;
    for (const pugi::xml_node source : clip.children("mc-source")) {
        // A source without srcEnable counts as "all"; "audio" and "none" are passed over.
        const std::string_view enabled = source.attribute("srcEnable").as_string("all");
        if (enabled == "all" || enabled == "video")
            sources.push_back(source);
    }
    return sources;
}

// Existing video filters stay ahead of the new one unless they follow one of the three names
// below.
pugi::xml_node FCPXMLEffectInjector::insertFilter(pugi::xml_node clip) {
    // Video filters come before audio filters, metadata and the reserved data of a video.
    for (const pugi::xml_node child : clip.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string_view name = child.name();
        if (name == "filter-audio" || name == "metadata" || name == "reserved")
            return clip.insert_child_before("filter-video", child);
    }
    return clip.append_child("filter-video");
}

FCPXMLEffectInjector::InjectionStats FCPXMLEffectInjector::inject() {
    const QString domain = QString::fromLatin1(errorDomain);
    const pugi::xml_node root = m_document ? m_document->document_element() : pugi::xml_node();
    if (!root)
        throw Error(QStringLiteral("Kein Root-Element"), domain, noRootElement);
    // The root's resources, or the project's in the oldest layout.
    pugi::xml_node resources = AssetMedia::resources(root);
    if (!resources)
        throw Error(QStringLiteral("Kein <resources>-Element gefunden"), domain, noResourcesElement);

    std::int64_t counter = maxResourceNumber(resources);
    const std::map<QString, QString> declared = existingEffectIDs(resources);

    // Refuse before anything changes when the new ids would not fit in 64 bits.
    std::int64_t needed = 0;
    for (const auto& [role, effect] : m_mapping.mappings)
        needed += declared.count(effect.uid) ? 0 : 1;
    // Subtracting avoids the overflow that counter + needed could cause; counter is at least 0. If
    // one number is left, needed may be 1 but not 2.
    if (needed > std::numeric_limits<std::int64_t>::max() - counter)
        throw Error(QStringLiteral("Keine freie Ressourcen-ID nach r%1").arg(counter), domain,
                    resourceNumberExhausted);

    InjectionStats stats;
    std::map<QString, QString> effectIDs;
    for (const auto& [role, effect] : m_mapping.mappings) {
        if (const auto found = declared.find(effect.uid); found != declared.end()) {
            effectIDs.insert_or_assign(effect.uid, found->second);
            // Searched by the id chosen in existingEffectIDs, because a search by uid would find
            // the first of several declarations, not the last.
            pugi::xml_node existing =
                resources.find_child_by_attribute("effect", "id", found->second.toUtf8().constData());
            const pugi::xml_attribute name = existing.attribute("name");
            if (name && QString::fromUtf8(name.value()) != effect.name)
                FCPXMLIO::setAttribute(existing, "name", effect.name);
            continue;
        }
        const QString id = QStringLiteral("r") + QString::number(++counter);
        effectIDs.insert_or_assign(effect.uid, id);
        pugi::xml_node declaration = resources.append_child("effect");
        // pugixml copies the text, so the temporary UTF-8 buffer may end with the statement.
        declaration.append_attribute("id").set_value(id.toUtf8().constData());
        declaration.append_attribute("name").set_value(effect.name.toUtf8().constData());
        declaration.append_attribute("uid").set_value(effect.uid.toUtf8().constData());
        if (effect.src)
            declaration.append_attribute("src").set_value(effect.src->toUtf8().constData());
        ++stats.effectsAdded;
    }

    // These handles stay valid through the walks, which add nodes but remove none.
    std::vector<pugi::xml_node> spines;
    collectSpines(root, spines);
    Diagnostics().add(
        QStringLiteral("🌲 Found %1 timeline spine(s) as injection entry point(s)").arg(spines.size()));

    for (const auto& [role, effect] : m_mapping.mappings) {
        // Cannot throw: the loop above stored an id for every mapped uid.
        const QString& id = effectIDs.at(effect.uid);
        std::int64_t inserted = 0;
        for (const pugi::xml_node& spine : spines)
            inserted += injectRecursively(spine, role, id, effect.name);
        stats.clipsModified += inserted;
        // A role without a matching clip is left out here although its effect has been declared.
        if (inserted > 0)
            stats.rolesProcessed << role;
    }
    std::fflush(stdout);
    return stats;
}

} // namespace collatix
