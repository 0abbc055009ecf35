#pragma once

// Parsing a body and reading it, on the calling thread or on a worker: the
// definitions of JsonRead::parse and JsonRead::parseInBackground.
#include <QByteArray>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include "core/utils/json_dom.h"

// A body parsed by a parser borrowed from a small process-wide cache: the
// buffers of a parser (and its padded copy of the body) are reused by the
// next body instead of being allocated and touched afresh, which for a
// large reply cost more than the parse itself. The parser goes back when
// this dies. A parser grown by a large body is kept only until a small
// body has used it, so a one-off large reply leaves no large buffers behind.
class JsonRead::ParsedBody {
public:
    // Throws JsonParseError for a body that is not JSON.
    explicit ParsedBody(const QByteArray& body);
    ~ParsedBody();
    ParsedBody(const ParsedBody&) = delete;
    ParsedBody& operator=(const ParsedBody&) = delete;
    json::Element root() const { return _root; }

private:
    std::unique_ptr<simdjson::dom::parser> _parser;
    size_t _size = 0;
    json::Element _root;
};

template <typename Reader>
std::invoke_result_t<Reader&, json::Element> JsonRead::parse(const QByteArray& body,
                                                             Reader&& reader) {
    const ParsedBody parsed(body);
    return reader(parsed.root());
}

template <typename Reader>
QCoro::Task<std::invoke_result_t<Reader&, json::Element>> JsonRead::parseInBackground(
    QByteArray body, Reader reader) {
    using R = std::invoke_result_t<Reader&, json::Element>;
    static_assert(!std::is_void_v<R>, "the reader returns what it read");
    if (body.size() <= kInlineParseLimit)
        co_return parse(body, reader);

    // QtConcurrent only carries QException across threads, so the outcome
    // travels as a value and is raised again here. The body and the reader
    // move into the job so they outlive it whatever happens to this frame.
    struct Outcome {
        std::optional<R> value;
        std::exception_ptr error;
    };
    auto job = [body = std::move(body), reader = std::move(reader)]() mutable {
        auto o = std::make_shared<Outcome>();
        try {
            o->value.emplace(parse(body, reader));
        } catch (...) {
            o->error = std::current_exception();
        }
        return o;
    };
    std::shared_ptr<Outcome> outcome = co_await QtConcurrent::run(std::move(job));
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
}
