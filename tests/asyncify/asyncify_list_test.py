#!/usr/bin/env python3
"""How tools/asyncify-list.py reads the code it is given: which slot a call
through a pointer reads its index from, what a value kept in a local was
given, and which table indexes the compiled object takes as pointers. A
slot or value read wrongly leaves a function that waits out of the list, and
the page then breaks while it waits."""

import os
import types
import unittest

# The tool's name holds a dash, which import does not take.
TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'asyncify-list.py')
tool = types.ModuleType('asyncify_list')
with open(TOOL, encoding='utf-8') as source:
    exec(compile(source.read(), TOOL, 'exec'), tool.__dict__)


def expression(text):
    return tool.parse(text)[0]


def calls_in(body):
    """The index expressions of the call_indirects of a function body, with
    what the tool finds for each."""
    tree = tool.parse(body)
    resolve = tool.local_slots(tree)
    found = []

    def visit(node):
        if node and isinstance(node[0], str) and node[0] == 'call_indirect':
            found.append(resolve(tool.operands(node)[-1]))
        for child in tool.operands(node):
            visit(child)

    visit(tree)
    return found


VIRTUAL_CALL = '(call_indirect (type $t) (local.get $0) (local.get ${local}))'


class SlotOffsets(unittest.TestCase):
    def test_the_ways_an_index_is_loaded(self):
        cases = [
            ('(i32.load offset=12 (i32.load (local.get $0)))', 12),
            ('(i32.load (local.get $3))', 0),
            ('(i32.load offset=8 (i32.load offset=4 (local.get $0)))', 8),
            ('(i32.load offset=16 (call $f (local.get $0)))', 16),
            # Added to in code, the address could be any slot.
            ('(i32.load (i32.add (local.get $0) (local.get $1)))', None),
            ('(i32.load offset=4 (i32.sub (local.get $0) (i32.const 4)))', None),
            ('(i32.load offset=4 align=1 (local.get $0))', None),
            # A table of the data: a variant's visitors, a fixed slot.
            ('(i32.load (i32.add (i32.shl (local.get $1) (i32.const 2)) (i32.const 4096)))',
             ('data', 4096, None)),
            ('(i32.load offset=8 (i32.const 2048))', ('data', 2048, 8)),
            # Not loaded: a parameter, a constant, a computed number.
            ('(local.get $2)', None),
            ('(i32.const 7)', None),
            ('(i32.add (local.get $2) (i32.const 1))', None),
        ]
        for text, expected in cases:
            with self.subTest(text):
                self.assertEqual(tool.slot_offset(expression(text)), expected)


class ValuesKeptInLocals(unittest.TestCase):
    def check(self, body, expected):
        self.assertEqual(calls_in(body), expected, body)

    def test_an_assignment_on_every_way_to_the_call_gives_its_slot(self):
        self.check(f'''
            (local.set $5 (i32.load offset=8 (i32.load (local.get $0))))
            (drop (local.get $1))
            {VIRTUAL_CALL.format(local=5)}''', [8])
        # The latest assignment before the call is the one that counts.
        self.check(f'''
            (local.set $5 (i32.load offset=8 (i32.load (local.get $0))))
            (local.set $5 (i32.load offset=20 (i32.load (local.get $0))))
            (block $b {VIRTUAL_CALL.format(local=5)})''', [20])
        # Kept by a tee inside an earlier statement.
        self.check(f'''
            (drop (i32.eqz (local.tee $5 (i32.load offset=4 (i32.load (local.get $0))))))
            {VIRTUAL_CALL.format(local=5)}''', [4])
        # A call given the local's old value while the local gets a new one.
        self.check('''
            (local.set $5 (i32.load offset=4 (i32.load (local.get $0))))
            (local.set $5 (call_indirect (type $t) (local.get $0) (local.get $5)))''', [4])
        # A loop around both assignment and call: each time round, the
        # assignment comes first.
        self.check(f'''
            (loop $l
              (local.set $5 (i32.load offset=12 (i32.load (local.get $0))))
              {VIRTUAL_CALL.format(local=5)}
              (local.set $5 (local.get $2))
              (br_if $l (local.get $1)))''', [12])

    def test_a_value_that_may_come_from_elsewhere_gives_none(self):
        cases = [
            # A parameter, never given a value here.
            VIRTUAL_CALL.format(local=1),
            # Given in one arm of an if only.
            f'''(if (local.get $1)
                  (local.set $5 (i32.load offset=8 (i32.load (local.get $0))))
                  (local.set $5 (local.get $2)))
                {VIRTUAL_CALL.format(local=5)}''',
            f'''(if (local.get $1)
                  (local.set $5 (i32.load offset=8 (i32.load (local.get $0)))))
                {VIRTUAL_CALL.format(local=5)}''',
            # Given in one arm, called in the other.
            f'''(local.set $5 (local.get $2))
                (if (local.get $1)
                  (local.set $5 (i32.load offset=8 (i32.load (local.get $0))))
                  {VIRTUAL_CALL.format(local=5)})''',
            # Inside a block a branch can leave before the assignment.
            f'''(block $b
                  (br_if $b (local.get $1))
                  (local.set $5 (i32.load offset=8 (i32.load (local.get $0)))))
                {VIRTUAL_CALL.format(local=5)}''',
            # A loop around the call, not the assignment, that gives the
            # local another value after the call.
            f'''(local.set $5 (i32.load offset=8 (i32.load (local.get $0))))
                (loop $l
                  {VIRTUAL_CALL.format(local=5)}
                  (local.set $5 (local.get $2))
                  (br_if $l (local.get $1)))''',
            # Given a value that is not a slot.
            f'''(local.set $5 (i32.add (local.get $2) (i32.const 4)))
                {VIRTUAL_CALL.format(local=5)}''',
        ]
        for body in cases:
            with self.subTest(body):
                self.assertEqual(calls_in(body), [None])


class IndexesTakenInCode(unittest.TestCase):
    # func[0] an exception wrapper, func[1] an ordinary function of two values.
    function_arity = {0: (3, 0), 1: (2, 1)}
    function_name = {0: 'invoke_vii', 1: 'store_handler'}
    type_arity = {4: (1, 0)}

    def taken(self, *instructions):
        return tool.taken_in_code([list(instruction) for instruction in instructions],
                                  self.function_arity, self.type_arity, self.function_name)

    def test_the_first_value_of_a_wrapper_call_is_the_function_it_calls(self):
        self.assertEqual(self.taken(('i32.const 1', 'f'), ('local.get 0', None), ('i32.const 4', None),
                                    ('i32.add', None), ('local.get 1', None), ('call 0 <invoke_vii>', None)),
                         set())

    def test_other_uses_take_the_index_as_a_pointer(self):
        cases = {
            'a wrapper\'s later value': [('local.get 0', None), ('i32.const 1', 'f'), ('local.get 1', None),
                                         ('call 0 <invoke_vii>', None)],
            'a call\'s value': [('i32.const 1', 'f'), ('local.get 1', None), ('call 1 <store_handler>', None)],
            'a store': [('local.get 0', None), ('i32.const 1', 'f'), ('i32.store 2 8', None)],
            'a local': [('i32.const 1', 'f'), ('local.set 3', None)],
            'across a branch': [('i32.const 1', 'f'), ('br_if 0', None), ('call 0 <invoke_vii>', None)],
            'an indirect call\'s value': [('i32.const 1', 'f'), ('local.get 2', None),
                                          ('call_indirect 0 <env.__indirect_function_table> (type 4)', None)],
        }
        for name, instructions in cases.items():
            with self.subTest(name):
                self.assertEqual(self.taken(*instructions), {'f'})


class VirtualTablesInData(unittest.TestCase):
    def test_slots_follow_the_offset_to_top_and_the_type_info(self):
        memory = bytearray(64)

        def put(address, value):
            memory[address:address + 4] = value.to_bytes(4, 'little', signed=True)

        memory[40:44] = b'N1AE'          # the class's name, then a zero
        put(32, 48)                      # its type_info: a table address, then the name
        put(36, 40)
        put(8, 0)                        # offset to top
        put(12, 32)                      # the type_info
        put(16, 5)                       # two slots, then a word no index can be
        put(20, 6)
        put(24, 900)
        slots = tool.virtual_slots(bytes(memory), 10)
        self.assertEqual(slots, {16: 16, 20: 16})


if __name__ == '__main__':
    unittest.main()
