/*
 * Implements the value storage and the editor-control bookkeeping of sControlDef. A value is
 * either heap storage that the record owns, marked in its size word, or bytes placed into a card's
 * block by placeCopy and placeBorrowing, which releaseValue leaves alone. Editor controls sit in
 * one map keyed by record address and guarded by a mutex. An atomic count lets lookups skip the
 * lock while the map is empty. Copies and moves register the source's control again under the new
 * address.
 */
#include "model/core/QKCardTypes.h"

#include "model/core/QKCopyBytes.h"

#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>

// Mirrors the map's size after each change; zero lets every lookup answer null without locking.
std::atomic<std::size_t> sControlDef::editorControlsSet{0};

// Values of their own and values placed after whole records start on a word: the low bits
// of their address carry the record's flags.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ % 4 == 0 && sizeof(sControlDef) % 4 == 0);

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
    // The acquire load pairs with the release store in setEditorControl.
    if (editorControlsSet.load(std::memory_order_acquire) == 0)
        return nullptr;
    EditorControls& e = editorControls();
    std::lock_guard l(e.lock);
    const auto it = e.byRecord.find(this);
    return it == e.byRecord.end() ? nullptr : it->second;
}

sControlDef& sControlDef::setEditorControl(void* control) {
    // Clearing with nothing registered needs no map, so destroying an ordinary record never takes
    // the lock.
    if (!control && editorControlsSet.load(std::memory_order_acquire) == 0)
        return *this;
    EditorControls& e = editorControls();
    std::lock_guard l(e.lock);
    if (control)
        e.byRecord[this] = control;
    else
        e.byRecord.erase(this);
    // Stored while still locked, so a zero count always means an empty map.
    editorControlsSet.store(e.byRecord.size(), std::memory_order_release);
    return *this;
}

sControlDef::sControlDef(const sControlDef& o) : desc_(o.desc_) {
    // setValue allocates, so the copy owns its value and never points into the source's block.
    setValue(o.valueView(), o.valueCarried());
    setEditorControl(o.editorControl());
}

sControlDef::sControlDef(sControlDef&& o) noexcept : desc_(std::move(o.desc_)) {
    setEditorControl(o.editorControl());
    // An owned value just changes hands; the source keeps only its followed bit and an empty
    // value.
    if (o.ownsValue()) {
        setValueHead(o.valueHead(), o.valueCarried());
        o.setValueHead(nullptr);
    } else {
        // Placed in another record's block, which need not outlive this one.
        setValue(o.valueView(), o.valueCarried());
    }
}

sControlDef& sControlDef::operator=(const sControlDef& o) {
    if (this != &o) {
        desc_ = o.desc_;
        setValue(o.valueView(), o.valueCarried());
        setEditorControl(o.editorControl());
    }
    return *this;
}

sControlDef& sControlDef::operator=(sControlDef&& o) noexcept {
    if (this != &o) {
        desc_ = std::move(o.desc_);
        if (o.ownsValue()) {
            // Frees this record's old owned storage before the head is overwritten; the other
            // branch's setValue releases it itself.
            releaseValue();
            setValueHead(o.valueHead(), o.valueCarried());
            o.setValueHead(nullptr);
        } else {
            setValue(o.valueView(), o.valueCarried());
        }
        setEditorControl(o.editorControl());
    }
    return *this;
}

sControlDef& sControlDef::setValue(std::string_view v) {
    return setValue(v, false);
}

sControlDef& sControlDef::setValue(std::string_view v, bool carried) {
    // Keeping the size at most maxValueSize leaves the kOwned bit free in the size word.
    if (v.size() > maxValueSize)
        throw std::length_error("operand value too long");
    char* stored = nullptr;
    // An empty value is stored as null, not as a zero size word, so valueView reads empty and
    // ownsValue is false.
    if (!v.empty()) {
        stored = static_cast<char*>(::operator new(sizeof(std::uint32_t) + v.size()));
        const std::uint32_t head = std::uint32_t(v.size()) | kOwned;
        std::memcpy(stored, &head, sizeof head);
        std::memcpy(stored + sizeof head, v.data(), v.size());
    }
    // v may lie in the storage that goes now.
    releaseValue();
    setValueHead(stored, carried);
    return *this;
}

// Inlined into the placing of every record of an imported card: a call each would cost
// about a third of the placing.
[[gnu::always_inline]] inline void sControlDef::placeValue(std::string_view value, bool carried,
                                                           char*& valueAt, bool followed) {
    // Drops any old address and the carried bit. The placed size word lacks kOwned, so
    // releaseValue never frees block bytes. For "ABCDE" this writes size 5 and five bytes, and
    // valueAt moves by (4+5+3)&~3 = 12.
    value_ = followed ? kFollowed : 0;
    if (value.empty())
        return;
    const std::uint32_t head = std::uint32_t(value.size());
    std::memcpy(valueAt, &head, sizeof head);
    copyBytes(valueAt + sizeof head, value.data(), value.size());
    setValueHead(valueAt, carried);
    valueAt += placedSize(value);
}

sControlDef* sControlDef::placeCopy(void* where, const sControlDef& from, char*& valueAt,
                                    bool followed) {
    // Builds the record in raw block memory; `where` must stay word-aligned so the flag bits stay
    // free.
    auto* c = new (where) sControlDef;
    c->desc_ = from.desc_;
    c->placeValue(from.valueView(), from.valueCarried(), valueAt, followed);
    return c;
}

sControlDef* sControlDef::placeBorrowing(void* where, const QKShared<sOperandDesc>& desc,
                                         std::string_view value, bool carried, char*& valueAt,
                                         bool followed) {
    auto* c = new (where) sControlDef;
    c->desc_.borrow(desc);
    c->placeValue(value, carried, valueAt, followed);
    return c;
}

QKShared<sOperandDescs> sControlDef::descriptions(const sControlDef* first) {
    QKShared<sOperandDescs> list;
    sOperandDescs& d = list.own();
    // Follows next(), so the list holds only this card's operands, in card order.
    for (const sControlDef* c = first; c; c = c->next())
        d.push_back(c->desc_);
    return list;
}

void sControlDef::releaseValue() {
    if (ownsValue())
        ::operator delete(valueHead());
    setValueHead(nullptr);
}

TsString cardTreeText(std::string_view description, std::string_view name) {
    // An empty name gives the description alone, with no trailing separator; "Job" and "A1" give
    // "Job - A1".
    if (name.empty())
        return TsString(description);
    std::string text;
    text.reserve(description.size() + 3 + name.size());
    text.append(description).append(" - ").append(name);
    return TsString(std::move(text));
}
