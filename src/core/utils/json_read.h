#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <variant>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <simdjson.h>

// Typed reads from a parsed JSON object. Nothing converts: a present value of
// another JSON type throws JsonTypeError; a missing key and null read alike.
// Holds no QObject, so replies can be read on a worker thread.
class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A body that is not JSON at all.
class JsonParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {
using Object = simdjson::dom::object;
using Array = simdjson::dom::array;
using Element = simdjson::dom::element;
using Number = std::variant<int64_t, double>;

// The element under key; nothing for a missing key or null, which every read
// here treats alike.
std::optional<Element> present(Object o, std::string_view key);
}  // namespace json

struct JsonRead {
    static std::optional<QString> s(json::Object o, std::string_view key);
    static QString sOrEmpty(json::Object o, std::string_view key);
    static std::optional<int64_t> i(json::Object o, std::string_view key);
    static int64_t iOrZero(json::Object o, std::string_view key);
    static std::optional<bool> b(json::Object o, std::string_view key);
    static bool bFalse(json::Object o, std::string_view key);
    static std::optional<json::Number> n(json::Object o, std::string_view key);
    static std::optional<json::Object> m(json::Object o, std::string_view key);
    static json::Object mOrEmpty(json::Object o, std::string_view key);
    static std::optional<json::Array> l(json::Object o, std::string_view key);
    static json::Array lOrEmpty(json::Object o, std::string_view key);

    // The checked integer read on a value already found, for readers that look
    // members up their own way; `key` names the value in the error. Null gives
    // nothing; another kind of value, and an integer beyond the signed 64-bit
    // range, throw JsonTypeError.
    static std::optional<int64_t> integer(json::Element e, std::string_view key);
    // Its lenient twin: the value when it is an integer within that range,
    // nothing for anything else (a too-large integer included).
    static std::optional<int64_t> lenientInteger(json::Element e);

    // An empty object or list owned by the calling thread.
    static json::Object emptyObject();
    static json::Array emptyArray();
    // "Map", "List", "String", "int", "double", "bool" or "Null".
    static QString typeName(json::Element e);
    // The element as compact JSON text.
    static QByteArray toJson(json::Element e);

    // Parses body on a worker thread and runs reader(root) there, so a long
    // item list never stalls a frame. The parser and the padded copy of the
    // body live until the reader returns, so the reader may keep nothing of
    // the document beyond its return value. Exceptions of the reader, and
    // JsonParseError for a body that is not JSON, are raised to the awaiting
    // caller. Small bodies are read at once on the caller's thread.
    template <typename Reader>
    static QCoro::Task<std::invoke_result_t<Reader&, json::Element>> parseInBackground(
        QByteArray body, Reader reader);

    // Parses and reads on the calling thread.
    template <typename Reader>
    static std::invoke_result_t<Reader&, json::Element> parse(const QByteArray& body,
                                                              Reader&& reader);

    // Bodies up to this size are not worth a thread hop.
    static constexpr qsizetype kInlineParseLimit = 64 * 1024;
};

template <typename Reader>
std::invoke_result_t<Reader&, json::Element> JsonRead::parse(const QByteArray& body,
                                                             Reader&& reader) {
    simdjson::dom::parser parser;
    simdjson::padded_string padded(body.constData(), size_t(body.size()));
    json::Element root;
    if (auto error = parser.parse(padded).get(root)) {
        throw JsonParseError(std::string("invalid JSON: ") + simdjson::error_message(error));
    }
    return reader(root);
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
