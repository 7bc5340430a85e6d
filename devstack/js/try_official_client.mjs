// Tries the official JavaScript client against a started devstack, as a new
// user of the hosted backend would: sign-up through the admin endpoint, a bulk
// insert of rows with differing keys, a read, and a private realtime channel
// (protocol 2.0.0) that receives a broadcast sent over the socket and one sent
// over REST. Not run by CI.
//
//   scripts/devstack start && source .devstack/env
//   (cd devstack/js && npm install && node try_official_client.mjs)
import { createClient } from '@supabase/supabase-js';
// Node before 22 has no WebSocket of its own.
import ws from 'ws';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: source .devstack/env first`);
  return value;
};
const url = env('WENU_BACKEND_URL');
const anonKey = env('WENU_BACKEND_ANON_KEY');
const admin = createClient(url, env('WENU_DEVSTACK_SERVICE_KEY'), { auth: { persistSession: false }, realtime: { transport: ws } });
const client = createClient(url, anonKey, { auth: { persistSession: false }, realtime: { transport: ws } });

const email = `js-${Date.now()}@example.com`;
const password = 'password123';
const { error: createError } = await admin.auth.admin.createUser({ email, password, email_confirm: true });
if (createError) throw createError;
const { data: session, error: signInError } = await client.auth.signInWithPassword({ email, password });
if (signInError) throw signInError;
const userId = session.user.id;
console.log(`signed in as ${email}`);

const { data: inserted, error: insertError } = await client
  .from('items')
  .insert([
    { user_id: userId, type: 'task', name: 'Written by the JS client', priority: 5 },
    { user_id: userId, type: 'task', name: 'No priority, default recurring' },
  ])
  .select('name, priority, recurring');
if (insertError) throw insertError;
console.log('bulk insert with differing keys:', inserted);

const { data: items, error: readError } = await client.from('items').select('*, projects(name)').order('name');
if (readError) throw readError;
console.log(`read ${items.length} items`);

await client.realtime.setAuth(session.session.access_token);
const topic = `sync:${userId}`;
const listener = client.channel(topic, { config: { private: true, broadcast: { self: true, ack: true } } });
const received = [];
listener.on('broadcast', { event: 'sync' }, (message) => received.push(message.payload));
await new Promise((resolve, reject) => {
  listener.subscribe((status, error) => {
    if (status === 'SUBSCRIBED') resolve();
    else if (status === 'CHANNEL_ERROR' || status === 'TIMED_OUT') reject(error ?? new Error(status));
  });
});
console.log(`joined the private channel ${topic}`);
console.log('socket broadcast:', await listener.send({ type: 'broadcast', event: 'sync', payload: { via: 'socket' } }));
// A channel that is not joined sends over REST (POST /realtime/v1/api/broadcast).
const sender = createClient(url, anonKey, { auth: { persistSession: false }, realtime: { transport: ws } });
await sender.realtime.setAuth(session.session.access_token);
const unjoined = sender.channel(topic, { config: { private: true } });
console.log('REST broadcast:', await unjoined.send({ type: 'broadcast', event: 'sync', payload: { via: 'rest' } }));
await new Promise((resolve) => setTimeout(resolve, 500));
console.log('received:', received);
await client.removeAllChannels();
await sender.removeAllChannels();
process.exit(0);
