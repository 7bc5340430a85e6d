-- Loaded by ../schema.sql after the public tables.
-- Row changes for the realtime service: a trigger NOTIFYs each change on the
-- channel "realtime_changes" as JSON {schema, table, type, commit_timestamp,
-- columns, record, old_record, errors}; the stand-in LISTENs and fans it out.

create schema if not exists realtime;
revoke all on schema realtime from public;

-- A NOTIFY payload must stay under 8000 bytes; a larger change waits here and
-- the notification carries only {"pending_change": id}.
create table if not exists realtime.pending_changes (
    id bigserial primary key,
    change jsonb not null,
    created_at timestamptz not null default now()
);
revoke all on realtime.pending_changes from public;

create or replace function realtime.notify_change() returns trigger
language plpgsql
security definer
set search_path = pg_catalog
as $$
declare
    new_row jsonb := case when tg_op <> 'DELETE' then to_jsonb(new) end;
    old_row jsonb := case when tg_op <> 'INSERT' then to_jsonb(old) end;
    key_columns text[];
    change jsonb;
    body text;
    pending_id bigint;
begin
    select array_agg(a.attname::text order by a.attnum) into key_columns
      from pg_index i
      join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)
     where i.indrelid = tg_relid and i.indisprimary;

    change := jsonb_build_object(
        'schema', tg_table_schema,
        'table', tg_table_name,
        'type', tg_op,
        'commit_timestamp', to_char(now() at time zone 'utc', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
        'columns', (select jsonb_agg(jsonb_build_object('name', a.attname, 'type', t.typname) order by a.attnum)
                      from pg_attribute a
                      join pg_type t on t.oid = a.atttypid
                     where a.attrelid = tg_relid and a.attnum > 0 and not a.attisdropped),
        'errors', null);
    if new_row is not null then
        change := change || jsonb_build_object('record', new_row);
    end if;
    -- Under row-level security the hosted service sends only the old row's key.
    if old_row is not null then
        change := change || jsonb_build_object('old_record',
            coalesce((select jsonb_object_agg(k, old_row -> k) from unnest(key_columns) k), '{}'::jsonb));
    end if;

    body := change::text;
    if octet_length(body) >= 7900 then
        insert into realtime.pending_changes (change) values (change) returning id into pending_id;
        body := jsonb_build_object('pending_change', pending_id)::text;
    end if;
    perform pg_notify('realtime_changes', body);
    return null;
end;
$$;
revoke all on function realtime.notify_change() from public;

create or replace trigger realtime_notify_change
    after update on public.user_flow_flags
    for each row execute function realtime.notify_change();
