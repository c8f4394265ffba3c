#include "model/core/QKCardTypes.h"

#include "model/core/QKCopyBytes.h"

#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>

std::atomic<std::size_t> sControlDef::editorControlsSet{0};

namespace {

struct EditorControls {
    std::mutex lock;
    std::unordered_map<const sControlDef*, void*> byRecord;
};

EditorControls& editorControls() {
    // Never destroyed: records of static cards may go after it.
    static auto* e = new EditorControls;
    return *e;
}

} // namespace

void* sControlDef::editorControl() const {
    if (editorControlsSet.load(std::memory_order_acquire) == 0)
        return nullptr;
    EditorControls& e = editorControls();
    std::lock_guard l(e.lock);
    const auto it = e.byRecord.find(this);
    return it == e.byRecord.end() ? nullptr : it->second;
}

sControlDef& sControlDef::setEditorControl(void* control) {
    if (!control && editorControlsSet.load(std::memory_order_acquire) == 0)
        return *this;
    EditorControls& e = editorControls();
    std::lock_guard l(e.lock);
    if (control)
        e.byRecord[this] = control;
    else
        e.byRecord.erase(this);
    editorControlsSet.store(e.byRecord.size(), std::memory_order_release);
    return *this;
}

sControlDef::sControlDef(const sControlDef& o) : next(o.next), desc_(o.desc_) {
    setValue(o.valueView());
    setEditorControl(o.editorControl());
}

sControlDef::sControlDef(sControlDef&& o) noexcept : next(o.next), desc_(std::move(o.desc_)) {
    setEditorControl(o.editorControl());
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
        setEditorControl(o.editorControl());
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
        setEditorControl(o.editorControl());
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
    c->placeValue(value, valueAt);
    return c;
}

sControlDef* sControlDef::placeBorrowing(void* where, const QKShared<sOperandDesc>& desc,
                                         std::string_view value, char*& valueAt) {
    auto* c = new (where) sControlDef;
    c->desc_.borrow(desc);
    c->placeValue(value, valueAt);
    return c;
}

void sControlDef::placeValue(std::string_view value, char*& valueAt) {
    if (value.empty())
        return;
    const std::uint32_t head = std::uint32_t(value.size());
    std::memcpy(valueAt, &head, sizeof head);
    copyBytes(valueAt + sizeof head, value.data(), value.size());
    value_ = valueAt;
    valueAt += sizeof head + value.size();
}

QKShared<sOperandDescs> sControlDef::descriptions(const sControlDef* first) {
    QKShared<sOperandDescs> list;
    sOperandDescs& d = list.own();
    for (const sControlDef* c = first; c; c = c->next)
        d.push_back(c->desc_);
    return list;
}

void sControlDef::releaseValue() {
    if (ownsValue())
        ::operator delete(value_);
    value_ = nullptr;
}

TsString cardTreeText(std::string_view description, std::string_view name) {
    if (name.empty())
        return TsString(description);
    std::string text;
    text.reserve(description.size() + 3 + name.size());
    text.append(description).append(" - ").append(name);
    return TsString(std::move(text));
}
