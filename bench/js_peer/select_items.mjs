// The official JavaScript client's select of a user's items, the read
// fetchItems() sends, timed run by run. Started by item_fetch_bench --js-peer;
// prints one JSON line: {"rows": n, "ms": [...]} (the first run is a warm-up
// and not listed). Settings come from the environment:
//   WENU_BACKEND_URL, WENU_BACKEND_ANON_KEY, PEER_EMAIL, PEER_PASSWORD, PEER_RUNS
import { createClient } from '@supabase/supabase-js';
// Node before 22 has no WebSocket of its own.
import ws from 'ws';
import { performance } from 'node:perf_hooks';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};

const supabase = createClient(env('WENU_BACKEND_URL'), env('WENU_BACKEND_ANON_KEY'), {
  auth: { persistSession: false, autoRefreshToken: false },
  realtime: { transport: ws },
});
const { data: session, error: signInError } = await supabase.auth.signInWithPassword({
  email: env('PEER_EMAIL'),
  password: env('PEER_PASSWORD'),
});
if (signInError) throw signInError;
const userId = session.user.id;

const select = () =>
  supabase
    .from('items')
    .select('*, calendar_days(date), projects(name)')
    .eq('user_id', userId)
    .order('sort_index', { ascending: true, nullsFirst: false })
    .order('created_at', { ascending: false, nullsFirst: false });

const runs = Number(env('PEER_RUNS'));
const times = [];
let rows = 0;
for (let run = 0; run <= runs; ++run) {
  const started = performance.now();
  const { data, error } = await select();
  const elapsed = performance.now() - started;
  if (error) throw new Error(`select failed: ${error.message}`);
  rows = data.length;
  if (run > 0) times.push(elapsed);
}
console.log(JSON.stringify({ rows, ms: times }));
process.exit(0);
