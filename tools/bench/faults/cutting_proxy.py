"""A loopback TCP proxy of the tool's own in front of the sandbox. The TLS
connection passes through it unchanged; it plays the fault of its current
mode on every connection:

pass            forwards both ways
cut-request     closes both sides once the client has sent `at` bytes (in the
                middle of a request's body)
cut-answer      forwards the whole request, drops whatever the service answers
                and closes both sides two seconds after the client's last byte
                (the service worked the request out; its answer is lost)
trickle         hands the service's bytes to the client one every two seconds,
                half the slowest rate the client takes
stall           accepts the connection and never forwards a byte (a TLS
                handshake that never finishes)
"""

import socket
import threading
import time


class CuttingProxy:
    def __init__(self, target_port, at=3000):
        self.target = ("127.0.0.1", target_port)
        self.at = at
        self.mode = "pass"
        self.connections = 0
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.open_sockets = set()
        self.lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def set_mode(self, mode):
        self.mode = mode
        self.close_connections()

    def close_connections(self):
        with self.lock:
            for sock in self.open_sockets:
                try:
                    sock.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                sock.close()
            self.open_sockets.clear()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            self.connections += 1
            threading.Thread(target=self._serve, args=(client, self.mode), daemon=True).start()

    def _track(self, *sockets):
        for sock in sockets:
            # Relayed as it comes: small writes must not wait for the peer's delayed acknowledgement.
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        with self.lock:
            self.open_sockets.update(sockets)

    def _serve(self, client, mode):
        self._track(client)
        if mode == "stall":
            return  # kept open until the proxy's connections are closed
        try:
            server = socket.create_connection(self.target)
        except OSError:
            client.close()
            return
        self._track(server)
        state = {"sent": 0, "last_client_byte": time.monotonic(), "closed": False}

        def close_both():
            state["closed"] = True
            for sock in (client, server):
                try:
                    sock.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                sock.close()

        def upstream():
            while not state["closed"]:
                try:
                    data = client.recv(65536)
                except OSError:
                    break
                if not data:
                    break
                if mode == "cut-request" and state["sent"] + len(data) >= self.at:
                    try:
                        server.sendall(data[: max(self.at - state["sent"], 0)])
                    except OSError:
                        pass
                    close_both()
                    return
                state["sent"] += len(data)
                state["last_client_byte"] = time.monotonic()
                try:
                    server.sendall(data)
                except OSError:
                    break
            close_both()

        def downstream():
            while not state["closed"]:
                try:
                    data = server.recv(65536)
                except OSError:
                    break
                if not data:
                    break
                if mode == "cut-answer" and state["sent"] >= self.at:
                    continue  # the answer to the request is dropped
                try:
                    if mode == "trickle" and state["sent"] >= self.at:
                        for index in range(len(data)):
                            client.sendall(data[index:index + 1])
                            # Well below the client's limit of a byte a second, which
                            # a byte a second only meets or misses by the timer's jitter.
                            time.sleep(2)
                    else:
                        client.sendall(data)
                except OSError:
                    break
            close_both()

        def watchdog():
            while not state["closed"]:
                time.sleep(0.2)
                if state["sent"] >= self.at and time.monotonic() - state["last_client_byte"] > 2:
                    close_both()

        threading.Thread(target=upstream, daemon=True).start()
        threading.Thread(target=downstream, daemon=True).start()
        if mode == "cut-answer":
            threading.Thread(target=watchdog, daemon=True).start()

    def close(self):
        self.listener.close()
        self.close_connections()
