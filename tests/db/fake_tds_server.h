// A stand-in for a SQL Server that refuses every login, for the ODBC tests:
// it listens on a loopback port, reads each client's login (TDS 5.0, as
// FreeTDS sends it with TDS_Version=5.0) and answers with one error message
// and DONE. The message is the test's, so that it can carry what a careless
// server would echo back. Serves until destroyed; each wait is bounded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

namespace mervox::testing {

class FakeTdsServer {
 public:
  explicit FakeTdsServer(std::string message) : message_(std::move(message)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
      throw std::runtime_error("the fake server cannot listen");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeTdsServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  FakeTdsServer(const FakeTdsServer&) = delete;
  FakeTdsServer& operator=(const FakeTdsServer&) = delete;

  int port() const { return port_; }
  int logins() const { return logins_; }

 private:
  static bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
  }

  void Serve() {
    while (!stop_) {
      if (!Readable(listener_, 50)) continue;
      int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      // The login: packets up to the one whose status marks the end.
      std::string data;
      char buf[4096];
      bool last = false;
      while (!last && Readable(client, 2000)) {
        ssize_t n = read(client, buf, sizeof buf);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        last = HoldsLastPacket(data);
      }
      if (last) {
        ++logins_;
        std::string reply = Packet(ErrorToken() + DoneToken());
        ssize_t ignored = write(client, reply.data(), reply.size());
        (void)ignored;
      }
      close(client);
    }
  }

  // Whether data holds whole packets up to one whose status marks the last.
  static bool HoldsLastPacket(const std::string& data) {
    size_t at = 0;
    while (at + 8 <= data.size()) {
      auto byte = [&](size_t i) { return static_cast<unsigned char>(data[at + i]); };
      size_t length = (static_cast<size_t>(byte(2)) << 8) | byte(3);
      if (length < 8 || at + length > data.size()) return false;
      if (byte(1) & 1) return true;
      at += length;
    }
    return false;
  }

  static void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  }
  static void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<uint16_t>(v >> 16));
  }

  // ERROR: number, state, class, message, server name, procedure, line.
  std::string ErrorToken() const {
    std::string body;
    Put32(body, 18456);
    body += '\x01';
    body += '\x0E';
    Put16(body, static_cast<uint16_t>(message_.size()));
    body += message_;
    body += "\x04TEST";
    body += '\0';
    Put16(body, 1);
    std::string token = "\xAA";
    Put16(token, static_cast<uint16_t>(body.size()));
    return token + body;
  }
  static std::string DoneToken() {
    std::string token = "\xFD";
    Put16(token, 0x0002);  // DONE_ERROR
    Put16(token, 0);
    Put32(token, 0);
    return token;
  }
  // A reply packet: type 4, last, length in network order.
  static std::string Packet(const std::string& data) {
    uint16_t length = static_cast<uint16_t>(data.size() + 8);
    std::string header = {'\x04',
                          '\x01',
                          static_cast<char>(length >> 8),
                          static_cast<char>(length & 0xFF),
                          '\0',
                          '\0',
                          '\x01',
                          '\0'};
    return header + data;
  }

  std::string message_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> logins_{0};
  std::thread thread_;
};

}  // namespace mervox::testing
