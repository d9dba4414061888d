/*
 * Drives AnswerReader over a PieceSource that hands out fixed bytes a chosen number at a time,
 * then either closes or stalls. A caller reads a head with read_head and then a body with
 * read_body or skip_body. Several answers can follow one another on a single source. read_answer
 * turns each run into one outcome string: the body behind "body:", "incomplete head", or the
 * message of the AnswerError raised. Each answer case runs at three piece sizes, so the result
 * must not depend on where receives split the bytes. Separate tests cover reads per answer, bodies
 * that fill the receive buffer, and the status and Connection rules of a head.
 */
#include "http/http_answer_reader.h"

#include <gtest/gtest.h>

#include "tests/http/piece_source.h"

namespace quorix {
namespace {

using test_support::PieceSource;
using AtEnd = PieceSource::AtEnd;
// A stalled source gives no more bytes, so the stall cases end with "Read Timeout" after this wait
// instead of hanging.
constexpr std::chrono::milliseconds wait{100};

// The body of the answer, or the failure's message. A body without a length
// is gathered into the memory of a former, longer one, none of whose bytes
// may remain.
std::string read_answer(const std::string& bytes, std::size_t piece, AtEnd at_end = AtEnd::close) {
  PieceSource source(bytes, piece, at_end);
  AnswerReader reader(source);
  try {
    const AnswerHead head = reader.read_head(wait);
    // Only a head cut off by the source's close comes back as not complete ("ClosedInHead"). A
    // close before any status line is thrown as "Connection Closed Gracefully." instead.
    if (!head.complete) return "incomplete head";
    // Starting with 100 '!' bytes makes a read-until-close body such as "UntilClose" fail if
    // read_body kept any former content instead of replacing it.
    std::string gathered(100, '!');
    return "body:" + std::string(reader.read_body(head, wait, gathered));
  } catch (const AnswerError& e) {
    return e.what();
  }
}

// at_end defaults to close. Cases that stall show that a body with a length or with chunks ends on
// its own, without waiting for the connection to close.
struct AnswerCase {
  const char* name;
  std::string bytes;
  std::string outcome;
  AtEnd at_end = AtEnd::close;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

// The parameter pairs an answer with the piece size of every receive.
class ReadAnswer : public ::testing::TestWithParam<std::tuple<AnswerCase, std::size_t>> {};

TEST_P(ReadAnswer, GivesTheBodyOrTheFailureWhateverPiecesTheBytesComeIn) {
  const auto& [answer, piece] = GetParam();
  EXPECT_EQ(read_answer(answer.bytes, piece, answer.at_end), answer.outcome);
}

// With "X: " in front, substr(4) makes a line of max_head_line - 1 bytes before its CR LF, which
// is accepted. substr(3) makes max_head_line bytes, which is refused.
const std::string long_line(max_head_line, 'x');

// Content-Length bounds the body and leaves later bytes unread. Field names match in any case,
// blanks around values are dropped, and a bare LF ends a line. A 204 has no body whatever its
// length says. No length, or an unreadable one, means the body runs until close. Chunked wins over
// Content-Length, and chunk extensions and trailers are skipped. A 100 head is dropped. A chunk
// size of 18 hex digits cannot fit 64 bits and is refused.
const AnswerCase answers[] = {
    {"ContentLength", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "body:hello", AtEnd::stall},
    {"ContentLengthLeavesTheRest", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", "body:he"},
    {"LowerCaseNames", "HTTP/1.1 200 OK\r\ncontent-length:  3 \r\n\r\nabcdef", "body:abc"},
    {"LineEndsWithoutCR", "HTTP/1.1 200 OK\nContent-Length: 3\n\nabc", "body:abc", AtEnd::stall},
    {"CutBodyFails", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", "Connection Closed Gracefully."},
    // Memory for a claimed length grows only with the bytes that arrive.
    {"LengthClaimedFarBeyondTheBytes",
     "HTTP/1.1 200 OK\r\nContent-Length: 999999999999999999\r\n\r\n" + std::string(300, 'a'),
     "Connection Closed Gracefully."},
    {"LengthClaimedFarBeyondTheBytesThatFillTheBuffer",
     "HTTP/1.1 200 OK\r\nContent-Length: 999999999999999999\r\n\r\n" + std::string(receive_buffer_size + 1000, 'a'),
     "Connection Closed Gracefully."},
    {"ZeroLength", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "body:", AtEnd::stall},
    {"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", "body:", AtEnd::stall},
    {"NoContentIgnoresLength", "HTTP/1.1 204 No Content\r\nContent-Length: 4\r\n\r\n", "body:", AtEnd::stall},
    {"UntilClose", "HTTP/1.1 200 OK\r\n\r\nall of\r\nit", "body:all of\r\nit"},
    {"UnreadableLengthMeansUntilClose", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nabc", "body:abc"},
    {"BodyBytesKeptRaw", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n" + std::string("\0\r\n\xC0", 4),
     std::string("body:\0\r\n\xC0", 9)},
    {"Chunked",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1A;name=\"v\"\r\n"
     "abcdefghijklmnopqrstuvwxyz\r\n0\r\nTrailer: x\r\nMore: y\r\n\r\n",
     "body:helloabcdefghijklmnopqrstuvwxyz", AtEnd::stall},
    {"ChunkedOverLength",
     "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: Chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", "body:ab",
     AtEnd::stall},
    {"ChunkSizeWithBlanksAndLeadingZeros",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0002 \r\nab\r\n0\r\n\r\n", "body:ab", AtEnd::stall},
    {"InterimHeadDropped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "body:ok"},
    {"StatusWithoutReason", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", "body:ok"},
    {"LongestLineAllowed", "HTTP/1.1 200 OK\r\nX: " + long_line.substr(4) + "\r\n\r\n", "body:"},
    {"NothingAtAll", "", "Connection Closed Gracefully."},
    {"ClosedInStatusLine", "HTTP/1.1 2", "Connection Closed Gracefully."},
    {"ClosedAfterInterimHead", "HTTP/1.1 100 Continue\r\n\r\n", "Connection Closed Gracefully."},
    {"ClosedInHead", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", "incomplete head"},
    {"ClosedInChunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", "Connection Closed Gracefully."},
    {"ClosedAfterChunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
     "Connection Closed Gracefully."},
    {"ClosedInTrailers", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: 1\r\n",
     "Connection Closed Gracefully."},
    {"LineTooLong", "HTTP/1.1 200 OK\r\nX: " + long_line.substr(3) + "\r\n\r\n", "Max line length exceeded."},
    {"LineTooLongWithoutEnd", "HTTP/1.1 200 OK\r\nX: " + long_line + long_line, "Max line length exceeded.",
     AtEnd::stall},
    {"ChunkLineTooLong", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;" + long_line + "\r\n",
     "Max line length exceeded.", AtEnd::stall},
    {"ChunkSizeNotHex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "Invalid chunk size.",
     AtEnd::stall},
    {"ChunkSizeEmpty", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\n", "Invalid chunk size.",
     AtEnd::stall},
    // Digits then garbage: no size is read from the digits alone.
    {"ChunkSizeWithGarbageAfterItsDigits",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5x\r\nhello\r\n0\r\n\r\n", "Invalid chunk size."},
    {"ChunkSizeAbsurd", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFF1\r\n",
     "Invalid chunk size.", AtEnd::stall},
    {"StallBeforeStatusLine", "", "Read Timeout", AtEnd::stall},
    {"StallInHead", "HTTP/1.1 200 OK\r\n", "Read Timeout", AtEnd::stall},
    {"StallInBody", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", "Read Timeout", AtEnd::stall},
    {"StallInUntilCloseBody", "HTTP/1.1 200 OK\r\n\r\nabc", "Read Timeout", AtEnd::stall},
};

// Pieces of 1 byte split every field and line end, 7 splits at uneven places, and 65536 takes most
// answers in one receive. The test names become the case name plus "_In" and the piece size, such
// as "Chunked_In7".
INSTANTIATE_TEST_SUITE_P(Answers, ReadAnswer,
                         ::testing::Combine(::testing::ValuesIn(answers), ::testing::Values(1u, 7u, 65536u)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) + "_In" +
                                  std::to_string(std::get<1>(test.param));
                         });

// Lines of about a thousand bytes are added until the head is twice max_head_size and has no blank
// line. On a stalled source the reader must refuse on size rather than wait for an end.
TEST(AnswerReader, RefusesAHeadWithoutEnd) {
  std::string bytes = "HTTP/1.1 200 OK\r\n";
  const std::string line = "X: " + std::string(1000, 'y') + "\r\n";
  while (bytes.size() < 2 * max_head_size) bytes += line;
  EXPECT_EQ(read_answer(bytes, 65536, AtEnd::stall), "Max header size exceeded.");
}

// Each read costs round trips to the system: an answer of a members page's
// size (about 80 KB) that has arrived whole is taken in one.
TEST(AnswerReader, ReadsAPageSizedAnswerInOneRead) {
  const std::string body(90000, 'b');
  // The piece of 1 MiB exceeds the whole answer, so one receive can deliver it all. A count of 1
  // shows that read_head and read_body share those bytes rather than asking the system again.
  PieceSource source("HTTP/1.1 200 OK\r\nContent-Length: 90000\r\n\r\n" + body, 1 << 20);
  AnswerReader reader(source);
  std::string gathered;
  EXPECT_EQ(reader.read_body(reader.read_head(wait), wait, gathered), body);
  EXPECT_EQ(source.receives(), 1);
}

// A body with a length is read where it arrives, whatever its size against
// what is left of the receive buffer; bytes past its length are the next
// answer's. The first answer's head takes 43 bytes of the buffer.
struct BackToBackCase {
  // Size of the first answer's body, which sets where it ends against the receive buffer.
  const char* name;
  std::size_t first_body;
  // Bytes handed out per receive.
  std::size_t piece;
};

void PrintTo(const BackToBackCase& c, std::ostream* out) { *out << c.name; }

class BackToBack : public ::testing::TestWithParam<BackToBackCase> {};

TEST_P(BackToBack, EachBodyEndsAtItsLengthAndTheNextAnswerFollows) {
  const BackToBackCase& c = GetParam();
  std::string first_body(c.first_body, 'a');
  // Each 997th byte becomes a digit, so a body taken from the wrong offset or with bytes lost or
  // repeated no longer equals the expected one.
  for (std::size_t i = 0; i < first_body.size(); i += 997) first_body[i] = static_cast<char>('0' + i % 10);
  const std::string first = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.first_body) + "\r\n\r\n";
  const std::string second = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnext";
  PieceSource source(first + first_body + second, c.piece, AtEnd::stall);
  AnswerReader reader(source);
  std::string gathered;
  EXPECT_EQ(reader.read_body(reader.read_head(wait), wait, gathered), first_body);
  // The second head is read from the bytes left after exactly c.first_body bytes of the first
  // body.
  EXPECT_EQ(reader.read_body(reader.read_head(wait), wait, gathered), "next");
}

// With the 43-byte head, a body of receive_buffer_size - 43 bytes ends on the buffer's last byte,
// and one more byte spills past it. The other sizes cross the buffer in whole, small, odd and 3
// MiB runs.
INSTANTIATE_TEST_SUITE_P(Sizes, BackToBack,
                         ::testing::Values(BackToBackCase{"WithinTheBufferWholePieces", 90000, 1 << 20},
                                           BackToBackCase{"WithinTheBufferSmallPieces", 90000, 1000},
                                           BackToBackCase{"WithinTheBufferOddPieces", 90000, 7},
                                           BackToBackCase{"UpToTheBuffersLastByte", receive_buffer_size - 43, 16384},
                                           BackToBackCase{"OneByteBeyondTheBuffer", receive_buffer_size - 42, 16384},
                                           BackToBackCase{"BeyondTheBufferWholePieces", 300000, 1 << 20},
                                           BackToBackCase{"BodyBeyondOneGrowthStep", 3 << 20, 65536}),
                         [](const auto& test) { return std::string(test.param.name); });

// In pieces of 2 bytes, skipping the 404's three body bytes must not read on into "NEXT". The
// stalled source has not ended, and a reader that kept reading would have hit the timeout instead.
TEST(AnswerReader, SkipsAFailureBodyAndStopsAtItsEnd) {
  PieceSource source("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabcNEXT", 2, AtEnd::stall);
  AnswerReader reader(source);
  reader.skip_body(reader.read_head(wait), wait);
  EXPECT_FALSE(reader.source_ended());
}

// With no length, the body is read until close, so afterwards the reader reports that the source
// has ended.
TEST(AnswerReader, NoticesTheEndOfTheSource) {
  PieceSource source("HTTP/1.1 200 OK\r\n\r\nabc", 2);
  AnswerReader reader(source);
  std::string gathered;
  EXPECT_EQ(reader.read_body(reader.read_head(wait), wait, gathered), "abc");
  EXPECT_TRUE(reader.source_ended());
}

struct HeadCase {
  std::string head;
  int status;
  bool succeeded;
  bool asks_to_close;
};

void PrintTo(const HeadCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.head); }

class AnswerHeadRules : public ::testing::TestWithParam<HeadCase> {};

// The extra CR LF closes the head that each case gives.
TEST_P(AnswerHeadRules, ReadStatusLocationAndConnection) {
  PieceSource source(GetParam().head + "\r\n", 5);
  AnswerReader reader(source);
  const AnswerHead head = reader.read_head(wait);
  EXPECT_EQ(head.status, GetParam().status);
  EXPECT_EQ(head.succeeded(), GetParam().succeeded);
  EXPECT_EQ(head.asks_to_close(), GetParam().asks_to_close);
}

// Success needs a status from 200 to 299 and no non-empty Location; 199 and 304 fail. The status
// is -1 when the line has no code, a code stuck to the reason, or a code too big. "close" in
// Connection or Proxy-Connection, in any case, asks to close. Keep-alive does not, and neither
// does HTTP/1.0 alone.
INSTANTIATE_TEST_SUITE_P(Heads, AnswerHeadRules,
                         ::testing::Values(HeadCase{"HTTP/1.1 200 OK\r\n", 200, true, false},
                                           HeadCase{"HTTP/1.0 299 Fine\r\n", 299, true, false},
                                           HeadCase{"HTTP/1.1 200 OK\r\nLocation: http://x/\r\n", 200, false, false},
                                           HeadCase{"HTTP/1.1 200 OK\r\nLocation: \r\n", 200, true, false},
                                           HeadCase{"HTTP/1.1 302 Found\r\nLocation: http://x/\r\n", 302, false, false},
                                           HeadCase{"HTTP/1.1 304 Not Modified\r\n", 304, false, false},
                                           HeadCase{"HTTP/1.1 404 Not Found\r\n", 404, false, false},
                                           HeadCase{"HTTP/1.1 199 Odd\r\n", 199, false, false},
                                           HeadCase{"HTTP/1.1 OK\r\n", -1, false, false},
                                           HeadCase{"HTTP/1.1 200OK\r\n", -1, false, false},
                                           HeadCase{"HTTP/1.1 99999999999 Big\r\n", -1, false, false},
                                           HeadCase{"HTTP/1.1\r\n", -1, false, false},
                                           HeadCase{"HTTP/1.1 200 OK\r\nConnection: CLOSE\r\n", 200, true, true},
                                           HeadCase{"HTTP/1.1 200 OK\r\nProxy-Connection: close\r\n", 200, true, true},
                                           // A field's name matches in any letter case.
                                           HeadCase{"HTTP/1.1 200 OK\r\nconnection: close\r\n", 200, true, true},
                                           HeadCase{"HTTP/1.1 200 OK\r\nproxy-connection: close\r\n", 200, true, true},
                                           HeadCase{"HTTP/1.1 200 OK\r\nlocation: http://x/\r\n", 200, false, false},
                                           HeadCase{"HTTP/1.1 200 OK\r\nConnection: keep-alive\r\n", 200, true, false},
                                           HeadCase{"HTTP/1.0 200 OK\r\n", 200, true, false}));

}  // namespace
}  // namespace quorix
