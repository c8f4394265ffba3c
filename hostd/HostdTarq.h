// The TARQ requests of the emulator: locate, query, children of a class, an object's
// report, setting a field, deleting an object and unlinking two objects.
//
// Replies follow what the program reads: object lists are a quoted header, a count and one
// record per object (id, then display text, name, class, type, aggregate-child type and
// statement keyword, each in single quotes); an object's fields come as the host's
// display report, between the separator line and the trailer message, each field a
// header "NAME (TYPE)" followed by indented value lines. The pure pieces (record lists,
// reports, matching) are free functions so that tests read them directly.
//
//   hostd::TarqRequests tarq(store, users);
//   hostd::Reply r = tarq.handle("ZYPGetChildren IP_Router");
#pragma once

#include "hostd/HostdReply.h"
#include "hostd/HostdStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostd {

class Users;

class TarqRequests {
public:
    TarqRequests(Store& store, Users& users) : store_(store), users_(users) {}
    void setLimits(const RequestLimits& limits) { limits_ = limits; }

    // The reply to a TARQ request word; empty when the word is not one of them.
    std::optional<Reply> handle(std::string_view word, std::string_view operands);

private:
    Reply locate(std::string_view operands);
    Reply query(std::string_view operands);
    Reply children(std::string_view operands);
    Reply fields(std::string_view operands);
    Reply setField(std::string_view operands);
    Reply deleteObject(std::string_view operands);
    Reply unlink(std::string_view operands);

    Store& store_;
    Users& users_;
    RequestLimits limits_;
};

// "'header' N " followed by the records of the objects.
std::string objectList(const std::string& header, const std::vector<TarqObject>& objects);

// The display report of one object (or of a class when object is empty), cut after
// maxLines lines of fields when maxLines > 0.
std::string objectReport(Store& store, const std::optional<TarqObject>& object,
                         const TarqClass& cls, long maxLines);

// Whether text matches pattern, in which wildcard stands for any run of characters;
// letters compare without regard to case.
bool wildcardMatch(std::string_view pattern, std::string_view text, char wildcard = '*');

// A field condition of a query: = (with wildcards), <, >, <>, <=, >=. Numbers compare as
// numbers, other texts without regard to case.
bool compareValue(std::string_view actual, std::string_view op, std::string_view wanted,
                  char wildcard = '*');

// The values of a query text: each between two double quotes, nothing escaped; at most
// max of them, so that a text of quotes alone cannot grow into millions of values.
std::vector<std::string> quotedValues(std::string_view text, std::size_t max);

} // namespace hostd
