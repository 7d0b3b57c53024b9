"""Stands in for journald's native socket: binds a datagram socket at the path
given and writes each record it receives as one JSON object a line to the file
given, until killed. Fields are KEY=value lines, or KEY, a newline, a 64-bit
little-endian length and that many bytes for a value that holds a newline."""
import json
import socket
import struct
import sys


def fields(datagram):
    record = {}
    rest = datagram
    while rest:
        line, sep, tail = rest.partition(b"\n")
        if b"=" in line:
            key, _, value = line.partition(b"=")
            record[key.decode()] = value.decode(errors="replace")
            rest = tail
        else:
            (length,) = struct.unpack("<Q", tail[:8])
            record[line.decode()] = tail[8 : 8 + length].decode(errors="replace")
            rest = tail[8 + length + 1 :]
    return record


def main():
    path, out = sys.argv[1], sys.argv[2]
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    sock.bind(path)
    with open(out, "a", buffering=1) as log:
        print("ready", file=log)
        while True:
            log.write(json.dumps(fields(sock.recv(1 << 20))) + "\n")


main()
