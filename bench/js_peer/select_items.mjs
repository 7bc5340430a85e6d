// The official JavaScript client's select of a user's items, the read
// fetchItems() sends. Started by item_fetch_bench --js-peer, which takes turns
// with it: the peer signs in, makes one select to warm up and prints
// {"ready": true, "rows": n}; then for each line "run" on its input it makes
// one select and prints {"ms": t, "afterFirstByteMs": u, "cpuMs": c, "rows": n},
// until its input ends: t end to end, u from the reply's headers (its first
// byte) to the rows mapped into objects, c the CPU time Node spent meanwhile
// (every thread of it: the client's own part).
// Settings come from the environment:
//   WENU_BACKEND_URL, WENU_BACKEND_ANON_KEY, PEER_EMAIL, PEER_PASSWORD
import { createClient } from '@supabase/supabase-js';
// Node before 22 has no WebSocket of its own.
import ws from 'ws';
import { performance } from 'node:perf_hooks';
import { createInterface } from 'node:readline';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};

// fetch resolves once the reply's headers are in.
let firstByte = 0;
const timedFetch = async (...args) => {
  const reply = await fetch(...args);
  firstByte = performance.now();
  return reply;
};

const supabase = createClient(env('WENU_BACKEND_URL'), env('WENU_BACKEND_ANON_KEY'), {
  auth: { persistSession: false, autoRefreshToken: false },
  realtime: { transport: ws },
  global: { fetch: timedFetch },
});
const { data: session, error: signInError } = await supabase.auth.signInWithPassword({
  email: env('PEER_EMAIL'),
  password: env('PEER_PASSWORD'),
});
if (signInError) throw signInError;
const userId = session.user.id;

const select = async () => {
  const cpuBefore = process.cpuUsage();
  const started = performance.now();
  const { data, error } = await supabase
    .from('items')
    .select('*, calendar_days(date), projects(name)')
    .eq('user_id', userId)
    .order('sort_index', { ascending: true, nullsFirst: false })
    .order('created_at', { ascending: false, nullsFirst: false });
  const finished = performance.now();
  const cpu = process.cpuUsage(cpuBefore);
  if (error) throw new Error(`select failed: ${error.message}`);
  return {
    ms: finished - started,
    afterFirstByteMs: finished - firstByte,
    cpuMs: (cpu.user + cpu.system) / 1000,
    rows: data.length,
  };
};

const warmUp = await select();
console.log(JSON.stringify({ ready: true, rows: warmUp.rows }));
for await (const line of createInterface({ input: process.stdin })) {
  if (line.trim() === 'run') console.log(JSON.stringify(await select()));
}
process.exit(0);
