#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "bvconn/platform/http/http_url.h"
#include "http/gzip_text.h"
#include "http/transport_fixture.h"

namespace bvconn::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

using Options = TransportTest;

std::string text_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(Options, ThatAreUnknownAreRefusedByName) {
  for (const char* key : {"tracing.File", "", "http.timeout", "tls.verify"}) {
    const Error error = error_of([&] { transport->Option(key, "1"); });
    EXPECT_EQ(hex_number(error.number), "0x80044309");
    EXPECT_EQ(error.source, "HTTPTransport");
    EXPECT_THAT(error.description, HasSubstr(key));
  }
  expect_next_call_works();
}

TEST_F(Options, ThatAreNumbersTakeNothingElse) {
  for (const char* key : {"http.max_reply_bytes", "http.connect_timeout_ms"}) {
    for (const char* value :
         {"", "0", "-1", "+5", "5x", " 5", "0x10", "1e3", "5.0", "99999999999999999999"}) {
      const Error error = error_of([&] { transport->Option(key, value); });
      EXPECT_EQ(hex_number(error.number), "0x80044309") << key << value;
      EXPECT_THAT(error.description, AllOf(HasSubstr(key), HasSubstr(value)));
    }
  }
  EXPECT_EQ(error_of([&] { transport->Option("http.connect_timeout_ms", "2147483648"); }).number,
            error_numbers::kUnknownOption);
  EXPECT_NO_THROW(transport->Option("http.connect_timeout_ms", "2147483647"));
  EXPECT_NO_THROW(transport->Option("http.max_reply_bytes", "9223372036854775807"));
  expect_next_call_works();
}

// A file name goes to calls of the system, which would end it there.
TEST_F(Options, ThatAreFileNamesHoldNoNul) {
  const std::string name("a\0b", 3);
  for (const char* key : {"tracing.file", "tls.ca_file", "tls.client_cert", "tls.client_key"}) {
    const Error error = error_of([&] { transport->Option(key, name); });
    EXPECT_EQ(hex_number(error.number), "0x80044309") << key;
    EXPECT_THAT(error.description, HasSubstr(key));
  }
  expect_next_call_works();
}

TEST_F(Options, KeepTheirValueWhenABadOneFollows) {
  transport->Option("http.max_reply_bytes", "3");
  EXPECT_THROW(transport->Option("http.max_reply_bytes", "many"), Error);
  EXPECT_EQ(error_of([&] { call(); }).number, error_numbers::kBadReply);
}

// The tracing file.

TEST_F(Options, TracingFileGetsEachExchangeAsItCrossedTheWire) {
  const TemporaryFolder folder;
  transport->Option("tracing.file", folder / "traffic.log");
  transport->SOAPAction("urn:One");
  server.answer({answers::reply("<first/>"), answers::chunked("<second/>", 5)});
  transport->Send(secret_url(), "<question/>");
  call("<other/>\n");
  const std::string host = server.host();
  const std::string text = text_of(folder / "traffic.log");
  const std::size_t second = text.find("=== ", 1);
  ASSERT_NE(second, std::string::npos) << text;
  const std::size_t first_line = text.find('\n');
  EXPECT_THAT(text.substr(0, first_line),
              MatchesRegex("=== [0-9]+-[0-9]+-[0-9]+T[0-9:.]+Z http://" + host + "/soap\\?q=1"));
  EXPECT_EQ(text.substr(first_line + 1, second - first_line - 1),
            "POST /soap?q=1 HTTP/1.1\r\n"
            "Host: " +
                host +
                "\r\n"
                "Authorization: Basic am9lOnBhc3Mgd29yZA==\r\n"
                "Accept: */*\r\n"
                "Accept-Encoding: gzip\r\n"
                "Content-Type: text/xml; charset=utf-8\r\n"
                "SOAPAction: \"urn:One\"\r\n"
                "Content-Length: 11\r\n"
                "\r\n"
                "<question/>\n"
                "HTTP/1.1 200 OK\r\n"
                "Content-Type: text/xml; charset=utf-8\r\n"
                "Content-Length: 8\r\n"
                "\r\n"
                "<first/>\n");
  EXPECT_THAT(text.substr(second),
              AllOf(HasSubstr("\r\n\r\n<other/>\nHTTP/1.1 200 OK\r\n"),
                    HasSubstr("\r\n\r\n5\r\n<seco\r\n4\r\nnd/>\r\n0\r\n\r\n")));
}

TEST_F(Options, TracingFileHoldsPackedBytesAsTheyCame) {
  const TemporaryFolder folder;
  transport->Option("tracing.file", folder / "traffic.log");
  server.answer(
      answers::reply(gzip("<packed/>"), "200 OK", answers::kXml, {{"Content-Encoding", "gzip"}}));
  EXPECT_EQ(call(), "<packed/>");
  EXPECT_THAT(text_of(folder / "traffic.log"), HasSubstr(gzip("<packed/>")));
}

TEST_F(Options, TracingFileHoldsExchangesThatFailedToo) {
  const TemporaryFolder folder;
  transport->Option("tracing.file", folder / "traffic.log");
  server.answer({answers::cut_body("<cut off/>", 5), answers::close_before_status()});
  EXPECT_THROW(call("<one/>"), Error);
  EXPECT_THROW(call("<two/>"), Error);
  EXPECT_THAT(text_of(folder / "traffic.log"),
              AllOf(HasSubstr("<one/>"), HasSubstr("Content-Length: 10\r\n\r\n<cut \n=== "),
                    HasSubstr("<two/>")));
}

TEST_F(Options, TracingFileHoldsLargeExchangesWhole) {
  const TemporaryFolder folder;
  transport->Option("tracing.file", folder / "traffic.log");
  const std::string body = "<a>" + std::string(9'000'000, 'x') + "</a>";
  server.answer(answers::reply(body));
  call("<large/>");
  call("<next/>");
  const std::string text = text_of(folder / "traffic.log");
  EXPECT_NE(text.find("\r\n\r\n" + body + "\n=== "), std::string::npos);
}

TEST_F(Options, TracingFileStaysSetAndIsAppendedTo) {
  const TemporaryFolder folder;
  std::ofstream(folder / "traffic.log") << "already there\n";
  transport->Option("tracing.file", folder / "traffic.log");
  call("<one/>");
  call("<two/>");
  EXPECT_THAT(text_of(folder / "traffic.log"), AllOf(testing::StartsWith("already there\n=== "),
                                                     HasSubstr("<one/>"), HasSubstr("<two/>")));
}

TEST_F(Options, TracingFileIsMadeForItsOwnerAlone) {
  const TemporaryFolder folder;
  const mode_t mask = ::umask(0);
  transport->Option("tracing.file", folder / "new/deep/traffic.log");
  call();
  ::umask(mask);
  struct stat file {};
  struct stat parent {};
  ASSERT_EQ(::stat((folder / "new/deep/traffic.log").c_str(), &file), 0);
  ASSERT_EQ(::stat((folder / "new").c_str(), &parent), 0);
  EXPECT_EQ(file.st_mode & 0777U, 0600U);
  EXPECT_EQ(parent.st_mode & 0777U, 0700U);
}

TEST_F(Options, TracingFileThatCannotBeWrittenFailsNoCall) {
  const TemporaryFolder folder;
  std::ofstream(folder / "file") << "x";
  // A pipe that nobody reads: to open it as others are opened would wait for a reader.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  for (const std::string& path :
       {folder / "", folder / "file/below", folder / "pipe", std::string("/dev/full")}) {
    transport->Option("tracing.file", path);
    EXPECT_EQ(call(), "<ok/>") << path;
  }
}

// Proxies.

class Proxy : public TransportTest {
 protected:
  std::string proxy_port() const { return std::to_string(proxy.port()); }

  MisbehavingServer proxy;
};

// Sets an environment variable for as long as this object lives.
class Variable {
 public:
  Variable(const char* name, const std::string& value) : name_(name) {
    ::setenv(name, value.c_str(), 1);
  }
  ~Variable() { ::unsetenv(name_); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
};

TEST(ProxyUrl, HasAnIPv6AddressInBracketsOnce) {
  EXPECT_EQ(detail::proxy_url("::1", "8080"), "http://[::1]:8080");
  EXPECT_EQ(detail::proxy_url("[::1]", "8080"), "http://[::1]:8080");
  EXPECT_EQ(detail::proxy_url("localhost", "8080"), "http://localhost:8080");
}

TEST_F(Proxy, SeesTheWholeUrl) {
  proxy.answer(answers::reply("<by proxy/>"));
  transport->setProxy("localhost", proxy_port());
  transport->Send("http://server.invalid:81/soap?x=1", "<a/>");
  EXPECT_EQ(transport->Receive("UTF-8"), "<by proxy/>");
  EXPECT_THAT(proxy.last_request().bytes,
              AllOf(testing::StartsWith("POST http://server.invalid:81/soap?x=1 HTTP/1.1\r\n"
                                        "Host: server.invalid:81\r\n"),
                    testing::EndsWith("\r\n\r\n<a/>")));
}

TEST_F(Proxy, IsUsedUntilThereIsToBeNone) {
  transport->setProxy("127.0.0.1", proxy_port());
  call();
  call();
  EXPECT_EQ(proxy.requests().size(), 2U);
  EXPECT_EQ(server.connections(), 0);
  transport->NoProxy();
  call();
  EXPECT_EQ(proxy.requests().size(), 2U);
  EXPECT_THAT(server.last_request().bytes, testing::StartsWith("POST / HTTP/1.1\r\n"));
  transport->setProxy("127.0.0.1", proxy_port());
  call();
  EXPECT_EQ(proxy.requests().size(), 3U);
}

TEST_F(Proxy, OfTheEnvironmentDoesNotCount) {
  const Variable lower("http_proxy", proxy.url());
  const Variable all("ALL_PROXY", proxy.url());
  call();
  transport->NoProxy();
  call();
  EXPECT_EQ(proxy.connections(), 0);
  EXPECT_EQ(server.requests().size(), 2U);
}

TEST_F(Proxy, IsUsedWhateverTheEnvironmentExempts) {
  const Variable exempt("no_proxy", "*");
  const Variable upper("NO_PROXY", "127.0.0.1");
  transport->setProxy("localhost", proxy_port());
  call();
  EXPECT_EQ(proxy.requests().size(), 1U);
  EXPECT_EQ(server.connections(), 0);
}

TEST_F(Proxy, ThatCannotBeReachedFailsInSend) {
  std::string dead_port;
  {
    const MisbehavingServer gone;
    dead_port = std::to_string(gone.port());
  }
  for (const auto& [host, port] : {std::pair{"127.0.0.1", dead_port.c_str()},
                                   {"no-such-proxy.invalid", "8888"},
                                   {"localhost", "port"},
                                   {"localhost", ""},
                                   {"localhost", "65536"},
                                   {"", "8888"},
                                   {"evil.invalid/", "8888"},
                                   {"user@evil.invalid", "8888"}}) {
    transport->setProxy(host, port);
    const Error error = error_of([&] { transport->Send(secret_url(), "<a/>"); });
    expect_described(error, error_numbers::kProxy);
  }
  EXPECT_EQ(server.connections(), 0);
  transport->NoProxy();
  expect_next_call_works();
}

TEST_F(Proxy, ThatRefusesATunnelFailsInSend) {
  transport->setProxy("localhost", proxy_port());
  proxy.answer(
      {answers::reply("no", "403 Forbidden", "text/plain"), answers::close_before_status()});
  for (int round = 0; round < 2; ++round) {
    const Error error = error_of([&] { transport->Send("https://server.invalid/", "<a/>"); });
    EXPECT_EQ(hex_number(error.number), "0x80044304") << error.description;
    EXPECT_THAT(error.description, HasSubstr("https://server.invalid/"));
    EXPECT_THAT(proxy.last_request().bytes,
                AllOf(testing::StartsWith("CONNECT server.invalid:443 HTTP/1.1\r\n"),
                      Not(HasSubstr("<a/>"))));
  }
}

TEST_F(Proxy, ThatAnswersInTheServersPlaceIsAReply) {
  proxy.answer(answers::reply("down", "502 Bad Gateway", "text/html"));
  transport->setProxy("localhost", proxy_port());
  transport->Send(secret_url(), "<a/>");
  expect_described(error_of([&] { transport->Receive("UTF-8"); }), error_numbers::kHttpStatus);
}

}  // namespace
}  // namespace bvconn::test
