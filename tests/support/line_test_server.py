"""Loopback TLS line server for the credit-bureau tests (the test CA's
"localhost" certificate, no client certificate).

Usage: line_test_server.py CERT KEY LOG [ADDRESS]   (ADDRESS: default 127.0.0.1)
Prints its port (below 10000), then serves until terminated. Every line received (up to a
carriage return) is appended to LOG as one JSON string. On each connection the
JSON object in LOG.cenario (missing: {"linhas": []}) says what to answer:
"linhas" the reply lines, each sent with a carriage return; after a line whose
position 40 is "1" the server first reads one line (the acknowledgement);
"silencio": read the request and answer nothing until the client closes the
connection (at most that many seconds).
"""
import json
import os
import random
import socket
import ssl
import sys
import threading
import time


def read_line(conn):
    data = b""
    while not data.endswith(b"\r"):
        chunk = conn.recv(1)
        if not chunk:
            return None
        data += chunk
    return data[:-1].decode("latin-1")


def handle(conn, log):
    try:
        scenario = {"linhas": []}
        if os.path.exists(log + ".cenario"):
            with open(log + ".cenario", encoding="utf-8") as f:
                scenario = json.load(f)
        request = read_line(conn)
        if request is None:
            return
        with open(log, "a", encoding="utf-8") as f:
            f.write(json.dumps(request) + "\n")
        if scenario.get("silencio"):
            conn.settimeout(scenario["silencio"])
            try:
                conn.recv(1)
            except (socket.timeout, OSError, ssl.SSLError):
                pass
            return
        for line in scenario.get("linhas", []):
            conn.sendall(line.encode("latin-1") + b"\r")
            if len(line) >= 40 and line[39] == "1":
                ack = read_line(conn)
                with open(log, "a", encoding="utf-8") as f:
                    f.write(json.dumps(ack) + "\n")
        time.sleep(0.2)
    except (OSError, ssl.SSLError):
        pass
    finally:
        conn.close()


def main():
    cert, key, log = sys.argv[1:4]
    address = sys.argv[4] if len(sys.argv) > 4 else "127.0.0.1"
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert, key)
    # The company's port setting keeps four digits: listen below 10000.
    while True:
        listener = socket.socket()
        try:
            listener.bind((address, random.randint(2000, 9999)))
            break
        except OSError:
            listener.close()
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    while True:
        raw, _ = listener.accept()
        try:
            conn = context.wrap_socket(raw, server_side=True)
        except (OSError, ssl.SSLError):
            raw.close()
            continue
        threading.Thread(target=handle, args=(conn, log), daemon=True).start()


if __name__ == "__main__":
    main()
