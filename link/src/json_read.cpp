// Reading reply text into order-keeping JSON through parser events, so that nesting is
// refused before it is built and a member lookup never scans its whole object.
#include "zelvo/link/json_read.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace zelvo {

namespace {

// Objects with fewer members find a repeated name by looking through them; larger ones keep
// a hash index, so that building an object stays linear in its size.
constexpr std::size_t kIndexFrom = 16;

class OrderedBuilder {
public:
    using Members = ojson::object_t::Container;
    using number_integer_t = ojson::number_integer_t;
    using number_unsigned_t = ojson::number_unsigned_t;
    using number_float_t = ojson::number_float_t;
    using string_t = ojson::string_t;
    using binary_t = ojson::binary_t;

    explicit OrderedBuilder(ojson& root) : m_root(root) {}

    JsonFault fault() const { return m_fault; }
    std::size_t offset() const { return m_offset; }

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(number_integer_t value) { return put(value); }
    bool number_unsigned(number_unsigned_t value) { return put(value); }
    bool number_float(number_float_t value, const string_t& /*text*/) { return put(value); }
    bool string(string_t& value) { return put(std::move(value)); }
    bool binary(binary_t& /*value*/) { return false; } // JSON text has none

    bool start_object(std::size_t /*size*/) { return open(ojson::object()); }
    bool start_array(std::size_t /*size*/) { return open(ojson::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& name) {
        Frame& frame = m_frames.back();
        // The members as the plain vector they are: ordered_map hides indexing.
        Members& members = frame.container->get_ref<ojson::object_t&>();
        const std::size_t hash = std::hash<std::string_view>{}(name);
        if (const std::optional<std::size_t> at = find(frame, members, name, hash)) {
            m_slot = &members[*at].second;
            return true;
        }
        members.emplace_back(std::move(name), nullptr);
        const std::size_t index = members.size() - 1;
        if (frame.index.empty() && members.size() >= kIndexFrom) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                frame.index.emplace(std::hash<std::string_view>{}(members[i].first), i);
            }
        } else if (!frame.index.empty()) {
            frame.index.emplace(hash, index);
        }
        m_slot = &members[index].second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& /*token*/,
                     const nlohmann::detail::exception& /*error*/) {
        if (m_fault == JsonFault::None) {
            m_fault = JsonFault::Syntax;
            m_offset = position;
        }
        return false;
    }

private:
    struct Frame {
        ojson* container;
        std::unordered_multimap<std::size_t, std::size_t> index; // name hash -> member
    };

    static std::optional<std::size_t> find(const Frame& frame, const Members& members,
                                           const std::string& name, std::size_t hash) {
        if (frame.index.empty()) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == name) {
                    return i;
                }
            }
            return std::nullopt;
        }
        const auto [first, last] = frame.index.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            if (members[it->second].first == name) {
                return it->second;
            }
        }
        return std::nullopt;
    }

    // Where the next value goes: the root, the end of the open array, or the slot of the
    // member whose name came last.
    ojson* place(ojson&& value) {
        if (m_frames.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        ojson* container = m_frames.back().container;
        if (container->is_array()) {
            auto& items = container->get_ref<ojson::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }

    bool counted() {
        if (++m_values > kMaxJsonValues) {
            m_fault = JsonFault::TooMany;
            return false;
        }
        return true;
    }

    bool put(ojson&& value) {
        if (!counted()) {
            return false;
        }
        place(std::move(value));
        return true;
    }

    bool open(ojson&& container) {
        if (static_cast<int>(m_frames.size()) >= kMaxJsonDepth) {
            m_fault = JsonFault::TooDeep;
            return false;
        }
        if (!counted()) {
            return false;
        }
        // A container is filled only while it is the innermost open one, so no pointer on
        // the stack moves while it is in use.
        m_frames.push_back({place(std::move(container)), {}});
        return true;
    }

    bool close() {
        m_frames.pop_back();
        return true;
    }

    ojson& m_root;
    std::vector<Frame> m_frames;
    ojson* m_slot = nullptr;
    JsonFault m_fault = JsonFault::None;
    std::size_t m_offset = 0;
    std::size_t m_values = 0;
};

} // namespace

const char* toText(JsonFault fault) {
    switch (fault) {
    case JsonFault::None:
        return "no fault";
    case JsonFault::Syntax:
        return "not JSON";
    case JsonFault::TooDeep:
        static_assert(kMaxJsonDepth == 64, "the text names the limit");
        return "nested more than 64 levels deep";
    case JsonFault::TooMany:
        static_assert(kMaxJsonValues == 250000, "the text names the limit");
        return "more than 250000 values";
    }
    return "unknown fault";
}

JsonRead readJson(std::string_view text) {
    ojson root;
    OrderedBuilder builder(root);
    const bool ok = ojson::sax_parse(text.begin(), text.end(), &builder);
    JsonRead result;
    if (ok && builder.fault() == JsonFault::None) {
        result.value = std::move(root);
        return result;
    }
    result.fault = builder.fault() == JsonFault::None ? JsonFault::Syntax : builder.fault();
    result.offset = builder.offset();
    return result;
}

JsonRead readJson(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return readJson(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace zelvo
