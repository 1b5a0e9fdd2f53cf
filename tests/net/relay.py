#!/usr/bin/env python3
"""A bad network between machines of a game, on the loopback interface.

Listens on a UDP port and forwards every datagram to the target, and the
target's answers back, each way alike: it drops a share of the datagrams,
sends a share twice and holds each one for a random time in a range, so that
datagrams overtake each other.  Each machine that sends to the relay gets a
socket of its own towards the target, so the target sees one address per
machine, as it would across a network.

    relay.py --target 127.0.0.1:PORT [--drop 0.1] [--duplicate 0.02]
             [--delay 20 40] [--seed N] [--portfile FILE]

Writes the port it listens on to FILE (and stdout), and on SIGTERM what it
did to stderr.
"""
import argparse
import heapq
import os
import random
import select
import signal
import socket
import sys
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--target", required=True)
    ap.add_argument("--drop", type=float, default=0.0)
    ap.add_argument("--duplicate", type=float, default=0.0)
    ap.add_argument("--delay", type=float, nargs=2, default=[0.0, 0.0], metavar=("LOW", "HIGH"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--portfile")
    args = ap.parse_args()
    host, port = args.target.rsplit(":", 1)
    target = (host, int(port))
    chance = random.Random(args.seed)

    front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    front.bind(("127.0.0.1", 0))
    machines = {}  # machine's address -> its socket towards the target
    addresses = {}  # that socket -> the machine's address
    queue = []  # (due, order, socket, data, address)
    order = 0
    counts = {"in": 0, "dropped": 0, "duplicated": 0, "sent": 0}

    def done(*_):
        print("relay: %s" % ", ".join("%s %d" % kv for kv in counts.items()), file=sys.stderr, flush=True)
        sys.exit(0)

    signal.signal(signal.SIGTERM, done)
    signal.signal(signal.SIGINT, done)

    myport = front.getsockname()[1]
    if args.portfile:
        with open(args.portfile + ".tmp", "w") as f:
            f.write("%d\n" % myport)
        os.rename(args.portfile + ".tmp", args.portfile)
    print(myport, flush=True)

    def forward(sock, data, address):
        nonlocal order
        counts["in"] += 1
        if chance.random() < args.drop:
            counts["dropped"] += 1
            return
        copies = 2 if chance.random() < args.duplicate else 1
        if copies == 2:
            counts["duplicated"] += 1
        for _ in range(copies):
            due = time.monotonic() + chance.uniform(*args.delay) / 1000.0
            order += 1
            heapq.heappush(queue, (due, order, sock, data, address))

    while True:
        timeout = None
        if queue:
            timeout = max(0.0, queue[0][0] - time.monotonic())
        ready, _, _ = select.select([front] + list(addresses), [], [], timeout)
        for sock in ready:
            try:
                data, source = sock.recvfrom(65536)
            except OSError:
                continue  # the target's port is closed: that datagram is lost
            if sock is front:
                upstream = machines.get(source)
                if upstream is None:
                    upstream = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                    upstream.bind(("127.0.0.1", 0))
                    machines[source] = upstream
                    addresses[upstream] = source
                forward(upstream, data, target)
            else:
                forward(front, data, addresses[sock])
        now = time.monotonic()
        while queue and queue[0][0] <= now:
            _, _, sock, data, address = heapq.heappop(queue)
            try:
                sock.sendto(data, address)
                counts["sent"] += 1
            except OSError:
                pass


if __name__ == "__main__":
    main()
