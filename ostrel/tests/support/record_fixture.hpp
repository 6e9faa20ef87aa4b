// Test support: a JSON object fixture as an ordered member list, and mutations applied to it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ostrel_test {

/// One member of a fixture object: its key and its value as raw JSON text.
struct Member {
    std::string key;
    std::string value;
};

using Members = std::vector<Member>;

/// How a mutation changes a fixture object.
enum class Op {
    Set,     ///< replace the value of the first member with the key, or append the member when absent
    Remove,  ///< remove every member with the key
    Add,     ///< append a further member with the key (a repeated key when it exists already)
    Front,   ///< insert the member before all others
};

/// One change of a fixture.
struct Change {
    Op op;
    std::string key;
    std::string value;
};

/// One change of a fixture and the failure it must give.
struct Mutation {
    Op op;
    std::string key;
    std::string value;
    std::string message;  ///< the reader's message, without position
    std::string path;     ///< the failure's path text ("" when it has none)
};

/// The members as one compact JSON object.
inline std::string object_text(const Members& members) {
    std::string out = "{";
    for (const auto& m : members) {
        if (out.size() > 1) {
            out += ',';
        }
        out += '"';
        out += m.key;
        out += "\":";
        out += m.value;
    }
    out += '}';
    return out;
}

/// The members after `op`.
inline Members apply(Members members, Op op, const std::string& key, const std::string& value) {
    switch (op) {
        case Op::Set:
            for (auto& m : members) {
                if (m.key == key) {
                    m.value = value;
                    return members;
                }
            }
            members.push_back({key, value});
            return members;
        case Op::Remove:
            std::erase_if(members, [&](const Member& m) { return m.key == key; });
            return members;
        case Op::Add:
            members.push_back({key, value});
            return members;
        case Op::Front:
            members.insert(members.begin(), Member{key, value});
            return members;
    }
    return members;
}

inline Members apply(Members members, const Change& change) {
    return apply(std::move(members), change.op, change.key, change.value);
}

inline Members apply(Members members, const Mutation& mutation) {
    return apply(std::move(members), mutation.op, mutation.key, mutation.value);
}

/// A description of the change for failure output.
inline std::string describe(const Change& m) {
    const char* op = "";
    switch (m.op) {
        case Op::Set: op = "set"; break;
        case Op::Remove: op = "remove"; break;
        case Op::Add: op = "add"; break;
        case Op::Front: op = "front"; break;
    }
    return std::string(op) + " " + m.key + (m.op == Op::Remove ? "" : " = " + m.value);
}

inline std::string describe(const Mutation& m) { return describe(Change{m.op, m.key, m.value}); }

}  // namespace ostrel_test
