# SPDX-License-Identifier: Apache-2.0
"""scrawl-telnet under a crowd: more callers at once than it has nodes.
Every caller beyond the nodes is told the nodes are busy and the call ends
within a few seconds; none is left with neither a banner nor an end."""

import os
import select
import socket
import subprocess
import tempfile
import time
import unittest

import visit_support as vs

CALLERS = 60
NODES = 4
BUSY = b"All 4 nodes are busy; call again later.\r\n"
TITLE = b"Press any key..."
# What "within a few seconds" is held to, from the moment all have called.
FEW_SECONDS = 10


class Crowd(unittest.TestCase):
    def start_node(self, *options):
        self.home = tempfile.mkdtemp(prefix="scrawl-telnet-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", self.home]))
        port, _ = vs.start_telnet_node(self, self.home, *options)
        return port

    def log(self):
        with open(os.path.join(self.home, "telnet-node.log")) as f:
            return f.read()

    def test_sixty_callers_at_once_on_four_nodes(self):
        port = self.start_node("--nodes", str(NODES))
        callers = []
        for _ in range(CALLERS):
            caller = socket.socket()
            caller.setblocking(False)
            caller.connect_ex(("127.0.0.1", port))
            callers.append(caller)
        self.addCleanup(lambda: [c.close() for c in callers])
        received = {c: b"" for c in callers}
        ended = set()
        start = time.monotonic()
        # Until every caller has the door's title or has been told and let go.
        while time.monotonic() - start < FEW_SECONDS:
            waiting = [c for c in callers if c not in ended and TITLE not in received[c]]
            if not waiting:
                break
            ready, _, _ = select.select(waiting, [], [], 0.2)
            for c in ready:
                try:
                    data = c.recv(65536)
                except (BlockingIOError, ConnectionRefusedError):
                    continue
                except ConnectionResetError:
                    data = b""
                if data:
                    received[c] += data
                else:
                    ended.add(c)
        in_door = [c for c in callers if TITLE in received[c]]
        told = [c for c in ended if received[c] == BUSY]
        hanging = [c for c in callers if c not in ended and c not in in_door]
        self.assertEqual((len(in_door), len(told), len(hanging)), (NODES, CALLERS - NODES, 0),
                         "odd answers: %r" % sorted({received[c][:60] for c in callers
                                                     if c not in in_door and received[c] != BUSY}))
        # The four in the door are real visits, and end as callers end them.
        for caller in in_door:
            caller.setblocking(True)
            caller.settimeout(10)
            caller.sendall(b" ")
            data = b""
            while b"Your Choice?" not in data:
                data += caller.recv(65536)
            caller.sendall(b"q")
            while True:
                chunk = caller.recv(65536)
                if not chunk:
                    break
        log = self.log()
        self.assertEqual(log.count("all nodes busy"), CALLERS - NODES, log)
        self.assertEqual(log.count(": exit 0"), NODES, log)


if __name__ == "__main__":
    unittest.main()
