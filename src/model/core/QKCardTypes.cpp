#include "model/core/QKCardTypes.h"

#include "model/core/QKCopyBytes.h"

#include <cstring>
#include <new>
#include <stdexcept>

sControlDef::sControlDef(const sControlDef& o)
    : next(o.next), desc_(o.desc_), editorControl_(o.editorControl_) {
    setValue(o.valueView());
}

sControlDef::sControlDef(sControlDef&& o) noexcept
    : next(o.next), desc_(std::move(o.desc_)), editorControl_(o.editorControl_) {
    if (o.ownsValue()) {
        value_ = o.value_;
        o.value_ = nullptr;
    } else {
        // Placed in another record's block, which need not outlive this one.
        setValue(o.valueView());
    }
}

sControlDef& sControlDef::operator=(const sControlDef& o) {
    if (this != &o) {
        desc_ = o.desc_;
        setValue(o.valueView());
        editorControl_ = o.editorControl_;
        next = o.next;
    }
    return *this;
}

sControlDef& sControlDef::operator=(sControlDef&& o) noexcept {
    if (this != &o) {
        desc_ = std::move(o.desc_);
        if (o.ownsValue()) {
            releaseValue();
            value_ = o.value_;
            o.value_ = nullptr;
        } else {
            setValue(o.valueView());
        }
        editorControl_ = o.editorControl_;
        next = o.next;
    }
    return *this;
}

sControlDef& sControlDef::setValue(std::string_view v) {
    if (v.size() > maxValueSize)
        throw std::length_error("operand value too long");
    char* stored = nullptr;
    if (!v.empty()) {
        stored = static_cast<char*>(::operator new(sizeof(std::uint32_t) + v.size()));
        const std::uint32_t head = std::uint32_t(v.size()) | kOwned;
        std::memcpy(stored, &head, sizeof head);
        std::memcpy(stored + sizeof head, v.data(), v.size());
    }
    // v may lie in the storage that goes now.
    releaseValue();
    value_ = stored;
    return *this;
}

sControlDef* sControlDef::placeCopy(void* where, const sControlDef& from, std::string_view value,
                                    char*& valueAt) {
    auto* c = new (where) sControlDef;
    c->desc_ = from.desc_;
    if (!value.empty()) {
        const std::uint32_t head = std::uint32_t(value.size());
        std::memcpy(valueAt, &head, sizeof head);
        copyBytes(valueAt + sizeof head, value.data(), value.size());
        c->value_ = valueAt;
        valueAt += sizeof head + value.size();
    }
    return c;
}

void sControlDef::releaseValue() {
    if (ownsValue())
        ::operator delete(value_);
    value_ = nullptr;
}
